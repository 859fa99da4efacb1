/*
 * Converts between byte offsets in a line and the columns LSP counts. Both directions first ask
 * countsBytes() whether a byte is a column; otherwise they walk the characters from the line's
 * start and add up their UTF-16 units. That check validates the whole line, so the walk never
 * meets a sequence of length 0, on which it would not advance.
 */
#include "lsp/position_encoding.h"

#include "platform/utf16.h"

namespace {

std::size_t sequenceLength(std::string_view text) {
    return Utf8SequenceLength(text);
}

// The UTF-16 units of a character whose UTF-8 form has `bytes` bytes.
std::size_t utf16Units(std::size_t bytes) {
    // Only characters past U+FFFF take four bytes, and those need a surrogate pair.
    return bytes == 4 ? 2 : 1;
}

bool countsBytes(std::string_view line, PositionEncoding encoding) {
    return encoding == PositionEncoding::Utf8 || !IsValidUtf8(line);
}

}  // namespace

std::string_view PositionEncodingName(PositionEncoding encoding) {
    return encoding == PositionEncoding::Utf8 ? "utf-8" : "utf-16";
}

std::optional<PositionEncoding> PositionEncodingFromName(std::string_view name) {
    if (name == "utf-8") return PositionEncoding::Utf8;
    if (name == "utf-16") return PositionEncoding::Utf16;
    return std::nullopt;
}

bool IsValidUtf8(std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = sequenceLength(text);
        if (length == 0) return false;
        text.remove_prefix(length);
    }
    return true;
}

std::size_t ColumnOfByte(std::string_view line, std::size_t offset, PositionEncoding encoding) {
    if (offset > line.size()) offset = line.size();
    if (countsBytes(line, encoding)) return offset;
    std::size_t column = 0;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t length = sequenceLength(line.substr(at));
        // For "é" and offset 1 the sequence would end at 2, so the column stays 0.
        if (at + length > offset) break;
        at += length;
        column += utf16Units(length);
    }
    return column;
}

std::size_t ByteOfColumn(std::string_view line, std::size_t column, PositionEncoding encoding) {
    if (countsBytes(line, encoding)) return column < line.size() ? column : line.size();
    std::size_t units = 0;
    std::size_t at = 0;
    // For a four-byte character and column 1 the walk steps over it whole and gives 4.
    while (at < line.size() && units < column) {
        const std::size_t length = sequenceLength(line.substr(at));
        at += length;
        units += utf16Units(length);
    }
    return at;
}
