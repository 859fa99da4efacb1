// Fixes as text edits, and the one applier every fix goes through. A rule sees a file as the
// inspector reads it (byte-order mark and carriage returns dropped, a final line feed added), so an
// edit names its place by line and byte column in that text; the applier finds the same place in
// the file's own bytes and changes nothing else: line ends, a byte-order mark and the presence of
// a final line feed stay as they were.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

// Replaces `length` bytes of line `line` from byte `column` on (both counted from 1, a tab is one
// byte) by `replacement`. A length of 0 inserts before `column`; a column one past the end of the
// line appends. An edit never reaches past its line.
struct Edit {
    int line = 0;
    int column = 0;
    int length = 0;
    std::string replacement;

    bool operator==(const Edit&) const = default;
};

// The edits of one fix: applied all together or not at all. Nearly every fix is one edit, kept
// in place so that an offense's fix allocates nothing for it; more go to a vector. Reads as a
// contiguous sequence either way.
class Fix {
  public:
    using value_type = Edit;
    using iterator = Edit*;
    using const_iterator = const Edit*;

    Fix() = default;
    Fix(std::initializer_list<Edit> edits) {
        for (const Edit& edit : edits)
            push_back(edit);
    }
    Fix(const Fix&) = default;
    Fix& operator=(const Fix&) = default;
    // What is moved from is left empty, as a moved-from vector is (its edits are moved out, so
    // only the count needs resetting).
    Fix(Fix&& other) noexcept
        : _one(std::move(other._one)), _more(std::move(other._more)), _size(other._size) {
        other._size = 0;
    }
    Fix& operator=(Fix&& other) noexcept {
        if (this != &other) {
            _one = std::move(other._one);
            _more = std::move(other._more);
            _size = other._size;
            other._more.clear();
            other._size = 0;
        }
        return *this;
    }

    std::size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    Edit* begin() { return _size > 1 ? _more.data() : &_one; }
    Edit* end() { return begin() + _size; }
    const Edit* begin() const { return _size > 1 ? _more.data() : &_one; }
    const Edit* end() const { return begin() + _size; }
    Edit& operator[](std::size_t index) { return begin()[index]; }
    const Edit& operator[](std::size_t index) const { return begin()[index]; }
    std::reverse_iterator<const Edit*> rbegin() const {
        return std::reverse_iterator<const Edit*>(end());
    }
    std::reverse_iterator<const Edit*> rend() const {
        return std::reverse_iterator<const Edit*>(begin());
    }

    void push_back(Edit edit) {
        if (_size == 0) {
            _one = std::move(edit);
        } else {
            if (_size == 1) _more.push_back(std::move(_one));
            _more.push_back(std::move(edit));
        }
        ++_size;
    }
    void clear() {
        _one = Edit();
        _more.clear();
        _size = 0;
    }

    friend bool operator==(const Fix& a, const Fix& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

  private:
    Edit _one;                // the edit of a fix of one
    std::vector<Edit> _more;  // every edit of a fix of more than one
    std::size_t _size = 0;
};

// An edit placed in the bytes: `length` bytes from `offset` (from 0) become `replacement`.
struct ByteEdit {
    std::size_t offset = 0;
    std::size_t length = 0;
    std::string replacement;

    bool operator==(const ByteEdit&) const = default;
};

// Gathers the fixes to make to one text and applies them in one go. A fix whose edits clash with
// an edit already taken (they overlap, or both start at the same byte) or lie outside the text is
// refused as a whole, so the next inspection of the changed text can offer it again.
class EditSet {
  public:
    // The bytes as they are on disk or in an editor's buffer; they must outlive the set.
    explicit EditSet(std::string_view bytes);

    // Takes every edit of `fix`, or none of them; whether they were taken.
    bool add(const Fix& fix);
    bool empty() const { return _edits.empty(); }
    // The taken edits in the bytes, in order of offset.
    const std::vector<ByteEdit>& edits() const { return _edits; }
    // The bytes with every taken edit made.
    std::string apply() const;

  private:
    // Where an edit lands in the bytes; false when it lies outside its line.
    bool locate(const Edit& edit, ByteEdit& placed) const;
    bool clashes(const ByteEdit& edit) const;

    std::string_view _bytes;
    // For each line (from 0), where it starts and ends in the bytes, its line end left out.
    std::vector<std::size_t> _lineStart;
    std::vector<std::size_t> _lineEnd;
    std::vector<ByteEdit> _edits;  // sorted by offset
};

// The bytes with the edits made, each edit taken as a fix of its own (a clashing one is left out).
std::string ApplyEdits(std::string_view bytes, const std::vector<Edit>& edits);
