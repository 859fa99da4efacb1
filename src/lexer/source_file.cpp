#include "lexer/source_file.h"

#include <string_view>

SourceFile::SourceFile(std::string name, std::string path, std::string source)
    : source(std::move(source)),
      _info(std::make_shared<const SourceInfo>(SourceInfo{std::move(name), std::move(path)})) {}

const std::vector<std::string>& SourceFile::getLines() const {
    if (!_lines.empty()) return _lines;
    const std::string_view text = source;
    size_t from = 0;
    for (;;) {
        const size_t lineFeed = text.find('\n', from);
        if (lineFeed == std::string_view::npos) {
            _lines.emplace_back(text.substr(from));
            break;
        }
        _lines.emplace_back(text.substr(from, lineFeed - from));
        from = lineFeed + 1;
    }
    return _lines;
}

const std::string& SourceFile::getLine(int index) const {
    static const std::string kNoLine;
    const std::vector<std::string>& lines = getLines();
    if (index < 0 || size_t(index) >= lines.size()) return kNoLine;
    return lines[size_t(index)];
}
