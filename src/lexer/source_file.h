// The record of one inspected file: its names, its whole text, and the text split into lines on
// demand for the rules that work line by line.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/object.h"

// A run of bytes of a text, from `from` up to `to` (exclusive).
struct TextRange {
    std::uint32_t from;
    std::uint32_t to;
};

// What outlives the inspection of a file: offenses share this small record and one copy of the
// text (SourceFile::sharedLine), never the file itself.
struct SourceInfo {
    std::string name;  // without its directory
    std::string path;  // the full path
};

// A text's lines, kept as where each begins (4 bytes a line) and read as views into the text.
class SourceLines {
  public:
    std::size_t size() const { return _starts.empty() ? 0 : _starts.size() - 1; }
    bool empty() const { return size() == 0; }
    // Line `index`, which must lie in 0 .. size() - 1, without its line feed.
    std::string_view operator[](std::size_t index) const {
        return std::string_view(_text.data() + _starts[index],
                                _starts[index + 1] - _starts[index] - 1);
    }

    friend bool operator==(const SourceLines& lines, const std::vector<std::string_view>& views) {
        if (lines.size() != views.size()) return false;
        for (std::size_t i = 0; i < views.size(); ++i)
            if (lines[i] != views[i]) return false;
        return true;
    }
    // How a test prints the lines.
    friend void PrintTo(const SourceLines& lines, std::ostream* out) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            *out << (i ? ", \"" : "\"") << lines[i] << '"';
    }

  private:
    friend class SourceFile;
    std::string_view _text;
    // Where each line begins, and one more entry as if the text ended in a line feed.
    std::vector<std::uint32_t> _starts;
};

// Read-only bytes that many holders share, stored with their use count in one allocation.
class SharedBytes {
  public:
    SharedBytes() = default;
    // A copy of `text`; nothing is allocated for the empty text.
    explicit SharedBytes(std::string_view text);
    // `part` of the text `owner` holds, sharing it and copying nothing; nothing is shared for
    // the empty part.
    SharedBytes(const std::shared_ptr<const std::string>& owner, std::string_view part)
        : _bytes(part.empty() ? nullptr : std::shared_ptr<const char[]>(owner, part.data())),
          _size(part.size()) {}

    std::string_view view() const { return {_bytes.get(), _size}; }
    // Whether two are one shared copy of the same bytes.
    bool sharesWith(const SharedBytes& other) const { return _bytes && _bytes == other._bytes; }

  private:
    std::shared_ptr<const char[]> _bytes;
    std::size_t _size = 0;
};

class SourceFile : public Object {
  public:
    SourceFile() : SourceFile("", "", "") {}
    SourceFile(std::string name, std::string path, std::string source);

    const std::string& name() const { return _info->name; }
    const std::string& path() const { return _info->path; }
    const std::shared_ptr<const SourceInfo>& info() const { return _info; }

    // The whole text, kept in one block that the offenses of the file share.
    const std::string& source() const { return *_text; }
    // Puts `text` in place of the whole text and lets go of the lines made from the old one
    // (the offenses made from it keep it).
    void setSource(std::string text);

    // The text split at every line feed: one more piece than there are line feeds (the piece
    // after a final line feed is ""; a text without one, the empty text included, is one piece).
    // Carriage returns stay in the pieces. The pieces are views into source(), built on first
    // use.
    const SourceLines& getLines() const {
        if (_lines.empty()) splitLines();
        return _lines;
    }
    // Takes the lines from where a scan of source() found them to begin (line n at n - 1, the
    // first at 0) instead of splitting the text again; nothing once the lines are made.
    void setLineStarts(const std::vector<std::uint32_t>& starts) const;
    // Line `index` counted from 0 (a token on line n lies on getLine(n - 1)); "" for an index
    // outside the lines, so a rule that looks past the last line reads an empty line.
    std::string_view getLine(int index) const {
        const SourceLines& lines = getLines();
        if (index < 0 || size_t(index) >= lines.size()) return {};
        return lines[size_t(index)];
    }
    // Lets go of the line views.
    void releaseLines() const;

    // Line `index` for the offenses that show it: a view into the whole text, which they share
    // with the file and so outlive it; the empty text for an empty line and for an index outside
    // the lines. Nothing is copied or allocated for it, so many offenses on one long line stay
    // linear.
    SharedBytes sharedLine(int index) const;

    // The multi-line strings of the text, in order, as the scan found them: what lies inside is
    // the program's data, which the line rules leave alone. Recorded by whoever scanned the text.
    void setMultiLineStrings(std::vector<TextRange> strings) const {
        _multiLineStrings = std::move(strings);
    }
    // Whether the line feed that ends line `index` lies inside a multi-line string, so that the
    // end of the line is part of the string's value.
    bool lineEndsInString(int index) const;
    // Whether any byte of line `index`, its line feed included, lies in a multi-line string.
    bool lineMeetsString(int index) const;

  private:
    // Makes _lines from the text.
    void splitLines() const;
    // The string at or before `offset` that reaches past it; nullptr when none.
    const TextRange* stringAround(std::uint32_t offset) const;

    mutable std::vector<TextRange> _multiLineStrings;
    std::shared_ptr<const std::string> _text;  // never null
    std::shared_ptr<const SourceInfo> _info;
    mutable SourceLines _lines;
};
