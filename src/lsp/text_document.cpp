/*
 * Keeps a document's text together with `_lineStarts`, the offset at which each line begins, and
 * converts between offsets and positions through that index. Every change of `_text` must be
 * followed by indexLines(), since the lookups rely on the two matching.
 */
#include "lsp/text_document.h"

#include <algorithm>

TextDocument::TextDocument(std::string uri, std::string path, std::string text, long long version)
    : _uri(std::move(uri)), _path(std::move(path)), _text(std::move(text)), _version(version) {
    indexLines();
}

void TextDocument::setText(std::string text, long long version) {
    _text = std::move(text);
    _version = version;
    indexLines();
}

void TextDocument::applyChange(const std::optional<LspRange>& range, std::string_view text,
                               PositionEncoding encoding) {
    if (!range) {
        _text.assign(text);
        indexLines();
        return;
    }
    // Both offsets are taken before the replacement, while the index still fits the text. A range
    // whose end lies before its start becomes an insertion at the start.
    const std::size_t start = offsetAt(range->start, encoding);
    const std::size_t end = std::max(start, offsetAt(range->end, encoding));
    _text.replace(start, end - start, text);
    indexLines();
}

std::string_view TextDocument::lineText(std::size_t line) const {
    if (line >= _lineStarts.size()) return {};
    return std::string_view(_text).substr(_lineStarts[line], lineEnd(line) - _lineStarts[line]);
}

std::size_t TextDocument::offsetAt(LspPosition position, PositionEncoding encoding) const {
    if (position.line >= _lineStarts.size()) return _text.size();
    return _lineStarts[position.line] +
           ByteOfColumn(lineText(position.line), position.character, encoding);
}

LspPosition TextDocument::positionAt(std::size_t offset, PositionEncoding encoding) const {
    offset = std::min(offset, _text.size());
    const auto after = std::upper_bound(_lineStarts.begin(), _lineStarts.end(), offset);
    const std::size_t line = static_cast<std::size_t>(after - _lineStarts.begin()) - 1;
    // An offset within the line end is taken back to the end of the line's text: in "a\r\nb"
    // offset 2 becomes 1.
    const std::size_t inLine = std::min(offset, lineEnd(line)) - _lineStarts[line];
    return {line, ColumnOfByte(lineText(line), inLine, encoding)};
}

void TextDocument::indexLines() {
    // Even an empty text has one line, so positionAt() can always step back by one.
    _lineStarts.assign(1, 0);
    for (std::size_t i = 0; i < _text.size(); ++i) {
        // Steps onto the "\n" so that the pair opens one new line, not two.
        if (_text[i] == '\r' && i + 1 < _text.size() && _text[i + 1] == '\n') ++i;
        if (_text[i] == '\n' || _text[i] == '\r') _lineStarts.push_back(i + 1);
    }
}

// Where the line's text stops: before its "\n", "\r\n" or "\r"; the last line ends with the text.
std::size_t TextDocument::lineEnd(std::size_t line) const {
    if (line + 1 >= _lineStarts.size()) return _text.size();
    std::size_t end = _lineStarts[line + 1] - 1;  // the "\n" or lone "\r"
    if (_text[end] == '\n' && end > _lineStarts[line] && _text[end - 1] == '\r') --end;
    return end;
}
