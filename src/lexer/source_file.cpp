/*
 * Keeps a text as one immutable shared string and derives the rest from it as byte offsets. Line
 * starts are built on demand, by searching for line feeds or from starts a scan already found, and
 * both ways append the same closing entry. The string queries match those starts against the
 * recorded multi-line ranges by binary search. Replacing the text drops the lines, while shared
 * lines keep the old string alive.
 */
#include "lexer/source_file.h"

#include "core/ascii_text.h"
#include "core/errors.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

SourceFile::SourceFile(std::string name, std::string path, std::string source)
    : _text(std::make_shared<const std::string>(std::move(source))),
      _info(std::make_shared<const SourceInfo>(SourceInfo{std::move(name), std::move(path)})) {}

void SourceFile::splitLines() const {
    const std::string_view text = *_text;
    // Offsets are 32-bit; a text that large is refused before it is scanned.
    if (text.size() >= std::size_t(UINT32_MAX))
        throw PlainTextError("Source text is too large to split into lines");
    // Counted first, so the offsets fill an array of the right size.
    _lines._text = text;
    _lines._starts.reserve(CountByte(text, '\n') + 2);
    _lines._starts.push_back(0);
    for (std::size_t at = text.find('\n'); at != std::string_view::npos;
         at = text.find('\n', at + 1))
        _lines._starts.push_back(std::uint32_t(at + 1));
    // The closing entry gives the last line an end like the others: "a\nb" yields 0, 2, 4, so its
    // length is 4 - 2 - 1 = 1. The size check above keeps this sum within 32 bits.
    _lines._starts.push_back(std::uint32_t(text.size() + 1));
}

void SourceFile::setLineStarts(const std::vector<std::uint32_t>& starts) const {
    // Only the first start is checked; the others must ascend and belong to the current text.
    // After a refusal, getLines splits the text itself.
    if (!_lines.empty() || starts.empty() || starts.front() != 0) return;
    if (_text->size() >= std::size_t(UINT32_MAX)) return;  // getLines refuses it
    _lines._text = *_text;
    _lines._starts.reserve(starts.size() + 1);
    _lines._starts.assign(starts.begin(), starts.end());
    _lines._starts.push_back(std::uint32_t(_text->size() + 1));
}

const TextRange* SourceFile::stringAround(std::uint32_t offset) const {
    const auto after =
        std::upper_bound(_multiLineStrings.begin(), _multiLineStrings.end(), offset,
                         [](std::uint32_t at, const TextRange& span) { return at < span.from; });
    // The ranges must be sorted and must not overlap, as only the last one starting at or before
    // the offset is tested. With 5..12 and 20..30, offset 12 picks 5..12 and gives nullptr, its
    // end being exclusive.
    if (after == _multiLineStrings.begin()) return nullptr;
    const TextRange& span = *(after - 1);
    return offset < span.to ? &span : nullptr;
}

bool SourceFile::lineEndsInString(int index) const {
    if (_multiLineStrings.empty()) return false;
    const SourceLines& lines = getLines();
    if (index < 0 || size_t(index) >= lines.size()) return false;
    return stringAround(lines._starts[size_t(index) + 1] - 1) != nullptr;
}

bool SourceFile::lineMeetsString(int index) const {
    if (_multiLineStrings.empty()) return false;
    const SourceLines& lines = getLines();
    if (index < 0 || size_t(index) >= lines.size()) return false;
    const std::uint32_t start = lines._starts[size_t(index)];
    const std::uint32_t lineFeed = lines._starts[size_t(index) + 1] - 1;
    if (stringAround(start)) return true;
    // A string that opens on the line.
    const auto after =
        std::upper_bound(_multiLineStrings.begin(), _multiLineStrings.end(), lineFeed,
                         [](std::uint32_t at, const TextRange& span) { return at < span.from; });
    // For a line at 10 with its line feed at 19, a string 14..25 misses the first test but passes
    // here, since 14 >= 10.
    return after != _multiLineStrings.begin() && (after - 1)->from >= start;
}

void SourceFile::releaseLines() const {
    _lines = SourceLines();
}

void SourceFile::setSource(std::string text) {
    // Otherwise getLines would go on serving starts and views of the old text.
    releaseLines();
    _text = std::make_shared<const std::string>(std::move(text));
}

SharedBytes::SharedBytes(std::string_view text) : _size(text.size()) {
    if (text.empty()) return;
    auto bytes = std::make_shared_for_overwrite<char[]>(text.size());
    std::memcpy(bytes.get(), text.data(), text.size());
    _bytes = std::move(bytes);
}

SharedBytes SourceFile::sharedLine(int index) const {
    const SourceLines& lines = getLines();
    if (index < 0 || size_t(index) >= lines.size()) return SharedBytes();
    const std::string_view line = lines[size_t(index)];
    if (line.empty()) return SharedBytes();
    // Shares ownership of the whole string, so the view survives setSource.
    return SharedBytes(_text, line);
}
