// Columns as the editor counts them: LSP positions count a line in UTF-16 code units unless the
// client agreed to UTF-8 bytes. A line whose bytes are not valid UTF-8 is counted byte for byte
// in either encoding, so every byte still has a column of its own.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

enum class PositionEncoding { Utf8, Utf16 };

// "utf-8" or "utf-16", as the protocol names them.
std::string_view PositionEncodingName(PositionEncoding encoding);
std::optional<PositionEncoding> PositionEncodingFromName(std::string_view name);

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing past
// U+10FFFF).
bool IsValidUtf8(std::string_view text);

// The column, in the encoding's units, of the byte `offset` of `line` (the line's text without
// its line end). An offset inside a character counts as that character's start; an offset past
// the end gives the line's width.
std::size_t ColumnOfByte(std::string_view line, std::size_t offset, PositionEncoding encoding);

// The byte offset in `line` of `column` units. A column past the end gives the line's length; a
// column inside a character (between the halves of a surrogate pair) gives the byte after it.
std::size_t ByteOfColumn(std::string_view line, std::size_t column, PositionEncoding encoding);
