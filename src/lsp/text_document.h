// One document the editor holds open: its URI as the client wrote it, the file path it stands
// for, the version, and the text of the editor's buffer. Positions go both ways between byte
// offsets and LSP positions; lines end at "\n", "\r\n" or a lone "\r" as the protocol says.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/position_encoding.h"

struct LspPosition {
    std::size_t line = 0;
    std::size_t character = 0;
};

struct LspRange {
    LspPosition start;
    LspPosition end;
};

class TextDocument {
  public:
    TextDocument(std::string uri, std::string path, std::string text, long long version);

    const std::string& uri() const { return _uri; }
    // "" when the URI names no file (an unsaved buffer).
    const std::string& path() const { return _path; }
    const std::string& text() const { return _text; }
    long long version() const { return _version; }

    void setText(std::string text, long long version);
    // Replaces the text in `range` (or all of it when there is no range). Positions outside the
    // document are taken back to its end, a start after the end to the end.
    void applyChange(const std::optional<LspRange>& range, std::string_view text,
                     PositionEncoding encoding);
    void setVersion(long long version) { _version = version; }

    std::size_t lineCount() const { return _lineStarts.size(); }
    // The line's text without its line end; "" past the last line.
    std::string_view lineText(std::size_t line) const;
    // The byte offset of a position; a line past the end gives the end of the text, a character
    // past the line's end gives the line's end.
    std::size_t offsetAt(LspPosition position, PositionEncoding encoding) const;
    // The position of a byte offset (offsets past the end give the end).
    LspPosition positionAt(std::size_t offset, PositionEncoding encoding) const;

  private:
    void indexLines();
    std::size_t lineEnd(std::size_t line) const;

    std::string _uri;
    std::string _path;
    std::string _text;
    long long _version = 0;
    std::vector<std::size_t> _lineStarts;
};
