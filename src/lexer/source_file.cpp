#include "lexer/source_file.h"

#include "core/ascii_text.h"

#include <algorithm>
#include <climits>
#include <cstdint>

SourceFile::SourceFile(std::string name, std::string path, std::string source)
    : source(std::move(source)),
      _info(std::make_shared<const SourceInfo>(SourceInfo{std::move(name), std::move(path)})) {}

const std::vector<std::string_view>& SourceFile::getLines() const {
    if (!_lines.empty()) return _lines;
    const std::string_view text = source;
    // Counted first, so the views are made once in an array of the right size.
    _lines.reserve(size_t(std::count(text.begin(), text.end(), '\n')) + 1);
    size_t from = 0;
    for (;;) {
        const size_t lineFeed = text.find('\n', from);
        if (lineFeed == std::string_view::npos) {
            _lines.push_back(text.substr(from));
            break;
        }
        _lines.push_back(text.substr(from, lineFeed - from));
        from = lineFeed + 1;
    }
    return _lines;
}

std::string_view SourceFile::getLine(int index) const {
    const std::vector<std::string_view>& lines = getLines();
    if (index < 0 || size_t(index) >= lines.size()) return {};
    return lines[size_t(index)];
}

int SourceFile::expandedWidth(int index, int count) const {
    const std::string_view line = getLine(index);
    if (index != _tabsLine) {
        _tabsLine = index;
        _tabs.clear();
        for (std::size_t at = line.find('\t'); at != std::string_view::npos;
             at = line.find('\t', at + 1))
            _tabs.push_back(at);
    }
    const std::size_t bytes =
        std::size_t(std::clamp<std::int64_t>(count, 0, std::int64_t(line.size())));
    const auto tabs = std::lower_bound(_tabs.begin(), _tabs.end(), bytes) - _tabs.begin();
    return int(std::min<std::int64_t>(std::int64_t(bytes) + 3 * std::int64_t(tabs), INT_MAX));
}

void SourceFile::releaseLines() const {
    _tabsLine = -1;
    _tabs.clear();
    std::vector<std::string_view>().swap(_lines);
    SharedLines().swap(_sharedLines);
    SharedLines().swap(_sharedExpandedLines);
}

namespace {
// The cache slot of line `index`, made on first use (only lines with offenses get one); nullptr
// outside the lines.
std::shared_ptr<const std::string>* slotOf(
    std::unordered_map<int, std::shared_ptr<const std::string>>& cache, size_t lines, int index) {
    if (index < 0 || size_t(index) >= lines) return nullptr;
    return &cache[index];
}

const std::shared_ptr<const std::string>& noLine() {
    static const auto empty = std::make_shared<const std::string>();
    return empty;
}
}  // namespace

std::shared_ptr<const std::string> SourceFile::sharedLine(int index) const {
    std::shared_ptr<const std::string>* slot = slotOf(_sharedLines, getLines().size(), index);
    if (!slot) return noLine();
    if (!*slot) *slot = std::make_shared<const std::string>(_lines[size_t(index)]);
    return *slot;
}

std::shared_ptr<const std::string> SourceFile::sharedExpandedLine(int index) const {
    std::shared_ptr<const std::string>* slot =
        slotOf(_sharedExpandedLines, getLines().size(), index);
    if (!slot) return noLine();
    if (!*slot) {
        *slot = std::make_shared<const std::string>(ExpandTabs(_lines[size_t(index)]));
    }
    return *slot;
}
