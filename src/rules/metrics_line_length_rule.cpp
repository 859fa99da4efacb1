#include "rules/metrics_line_length_rule.h"

#include <algorithm>

#include "lexer/source_file.h"

namespace {
constexpr std::string_view kMessageStart = "Line is too long. [";

// The line's length once every tab is shown as four blanks, without building that line.
int expandedLength(std::string_view line) {
    return int(line.size()) + 3 * int(std::count(line.begin(), line.end(), '\t'));
}

std::string expandTabs(std::string_view line) {
    std::string expanded;
    expanded.reserve(line.size());
    for (char c : line) {
        if (c == '\t')
            expanded.append(4, ' ');
        else
            expanded.push_back(c);
    }
    return expanded;
}
}  // namespace

bool Metrics_LineLengthRule::_lineIsTooLong(std::string_view line) const {
    return expandedLength(line) > maxLineLength;
}

std::string Metrics_LineLengthRule::_buildMessageForLine(std::string_view line) const {
    std::string message(kMessageStart);
    message += std::to_string(expandedLength(line)) + "/" + std::to_string(maxLineLength) + "]";
    return message;
}

int Metrics_LineLengthRule::checkFile(SourceFile& file) {
    const auto& lines = file.getLines();
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        if (!_lineIsTooLong(line)) continue;
        // The mark runs from the last allowed column to the end of the line.
        auto offense = Offense::Create(&file, _buildMessageForLine(line), 0);
        offense->setLocation(int(n) + 1, maxLineLength, expandedLength(line) - maxLineLength + 1)
            .setExcerpt(expandTabs(line));
        addFileOffense(file, std::move(offense));
    }
    return 0;
}
