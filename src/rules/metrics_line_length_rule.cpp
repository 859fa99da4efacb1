#include "rules/metrics_line_length_rule.h"

#include <algorithm>
#include <cstdint>

#include "lexer/source_file.h"
#include "rules/rule_text.h"

namespace {
constexpr std::string_view kMessageStart = "Line is too long. [";

}  // namespace

bool Metrics_LineLengthRule::_lineIsTooLong(std::string_view line) const {
    // A tab shows as four columns, so a line this short cannot be too long, whatever it holds.
    if (int64_t(line.size()) * 4 <= int64_t(maxLineLength)) return false;
    return ExpandedLength(line) > maxLineLength;
}

std::string Metrics_LineLengthRule::_buildMessageForLine(std::string_view line) const {
    return JoinText({kMessageStart, std::to_string(ExpandedLength(line)), "/",
                     std::to_string(maxLineLength), "]"});
}

bool Metrics_LineLengthRule::looksAtToken(TokenKind) const {
    return false;
}

void Metrics_LineLengthRule::checkFile(const SourceFile& file) {
    const auto& lines = file.getLines();
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string_view line = lines[n];
        if (!_lineIsTooLong(line)) continue;
        // A line that a multi-line string runs through holds the program's data.
        if (file.lineMeetsString(int(n))) continue;
        // The mark runs from the character that covers the last allowed column to the end of the
        // line. A negative limit (which the rules file never sets) marks from the start of the
        // line.
        const int byteColumn = ByteColumnOfExpanded(line, std::max(maxLineLength, 0));
        report(file, Severity::Convention, _buildMessageForLine(line),
               {.line = SaturatedInt(int64_t(n) + 1),
                .byteColumn = byteColumn,
                .byteLength = SaturatedInt(int64_t(line.size()) - byteColumn + 1)});
    }
}
