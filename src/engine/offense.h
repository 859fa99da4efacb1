// One finding: which rule made it, about which file, where (a line and a byte range of it), how
// serious and what it says. What the listing shows of it is made in reporting from its line.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "core/object.h"
#include "engine/edit.h"
#include "engine/severity.h"
#include "lexer/source_file.h"

// Which form of its source line the listing shows under an offense: a choice the rule makes, not
// text it makes.
enum class Shown : std::uint8_t {
    // The line with every tab as four blanks and carets under the range; the listing's column
    // counts in that form.
    ExpandedLine,
    // The line as stored, tabs kept; the listing's column is the byte column.
    StoredLine,
    // The line as stored up to the range's end: a declaration without what follows it.
    StoredLineToEnd,
    // No line, the message alone; the listing's column is the byte column.
    NoLine,
};

// Where an offense points: its line, counted from 1, and the bytes it covers in that line as
// stored (a tab is one byte, which is what an editor means by a column): the first, counted from
// 1, and how many (0 marks nothing). `shown` says which form of the line the listing shows.
struct Location {
    int line = 0;
    int byteColumn = 0;
    int byteLength = 0;
    Shown shown = Shown::ExpandedLine;
};

// Read-only text that many offenses may share: those on one line hold one copy of it, so a line
// with thousands of offenses is stored once. Reads as a std::string_view.
class SharedText {
  public:
    SharedText() = default;
    SharedText(SharedBytes text) : _text(std::move(text)) {}
    SharedText(std::string_view text) : _text(text) {}
    SharedText(const std::string& text) : SharedText(std::string_view(text)) {}
    SharedText(const char* text) : SharedText(std::string_view(text)) {}

    std::string_view view() const { return _text.view(); }
    operator std::string_view() const { return view(); }
    bool empty() const { return view().empty(); }
    std::size_t size() const { return view().size(); }
    const char* data() const { return view().data(); }
    char operator[](std::size_t index) const { return view()[index]; }
    std::string str() const { return std::string(view()); }
    // Whether two texts are one shared copy.
    bool sharesWith(const SharedText& other) const { return _text.sharesWith(other._text); }

    friend bool operator==(const SharedText& a, std::string_view b) { return a.view() == b; }
    friend std::ostream& operator<<(std::ostream& out, const SharedText& text) {
        return out << text.view();
    }

  private:
    SharedBytes _text;
};

// A string that many offenses share, reads as a const std::string&: a rule's name, one copy per
// rule, and a message, one copy for a run of equal messages of one rule, so that an offense
// allocates neither.
class SharedString {
  public:
    SharedString() = default;
    SharedString(std::string text) : _text(std::make_shared<const std::string>(std::move(text))) {}
    SharedString(const char* text) : SharedString(std::string(text)) {}

    const std::string& str() const { return _text ? *_text : none(); }
    operator const std::string&() const { return str(); }

    friend bool operator==(const SharedString& a, std::string_view b) { return a.str() == b; }
    friend std::ostream& operator<<(std::ostream& out, const SharedString& text) {
        return out << text.str();
    }

  private:
    static const std::string& none() {
        static const std::string empty;
        return empty;
    }
    std::shared_ptr<const std::string> _text;
};

using RuleName = SharedString;

// Why a found offense is not reported: silenced by a directive in the source, or covered by the
// baseline. Such offenses count nowhere; the machine formats list them marked as such.
enum class Withheld : std::uint8_t { No, InSource, ByBaseline };

class Offense : public Object {
  public:
    std::shared_ptr<const SourceInfo> file;
    RuleName rule;  // the rule's section name, e.g. "style/space_after_comma"
    Severity severity = Severity::Convention;
    int line = 0;
    // The offending bytes in the source line as stored, counted from 1: the first, and the one
    // just past the last (equal to byteColumn when nothing is marked).
    int byteColumn = 0;
    int byteEndColumn = 0;
    Shown shown = Shown::ExpandedLine;  // which form of sourceLine the listing shows
    SharedString message;
    // The source line the offense lies on as stored (its byte columns count in it); "" when
    // there is none (a file that cannot be read). Shared by the offenses of the line.
    SharedText sourceLine;
    // The fix of this finding, when its rule has one; empty otherwise.
    Fix fix;
    // Set when a run that fixes files made this offense's fix.
    bool corrected = false;
    Withheld withheld = Withheld::No;
    // The fix is unsafe (a rename whose uses keep their spelling): made only when asked for.
    bool unsafeFix = false;

    Offense() = default;
    Offense(std::shared_ptr<const SourceInfo> file, RuleName rule, Severity severity,
            SharedString message, Location at)
        : file(std::move(file)),
          rule(std::move(rule)),
          severity(severity),
          line(at.line),
          byteColumn(at.byteColumn),
          byteEndColumn(at.byteColumn + std::max(at.byteLength, 0)),
          shown(at.shown),
          message(std::move(message)) {}

    // The file's full path; "" for an offense of no file.
    const std::string& path() const;

    // Offenses are made by the tens of thousands and let go of a file's worth at a time on the
    // thread that made them: each thread keeps some freed blocks of this size for the next ones,
    // which spares the allocator's slow path for a block too large for its own small caches.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;
};
