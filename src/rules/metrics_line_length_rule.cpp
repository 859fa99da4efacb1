#include "rules/metrics_line_length_rule.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "lexer/source_file.h"
#include "rules/rule_text.h"

namespace {
constexpr std::string_view kMessageStart = "Line is too long. [";

}  // namespace

bool Metrics_LineLengthRule::_lineIsTooLong(std::string_view line) const {
    const int64_t size = int64_t(line.size());
    // A tab shows as four columns, so a line this short cannot be too long, whatever it holds;
    // the length saturates at the largest int, which is never too long.
    if (size * 4 <= int64_t(maxLineLength) || maxLineLength == INT32_MAX) return false;
    // Every byte shows as one column at least.
    if (size > int64_t(maxLineLength)) return true;
    // Each tab shows three columns more than its byte: too long with this many tabs, counted
    // only until there are enough, the indentation first, where nearly every tab stands.
    const int64_t enough = (int64_t(maxLineLength) - size) / 3 + 1;
    std::size_t at = 0;
    while (at < line.size() && line[at] == '\t')
        ++at;
    for (int64_t tabs = int64_t(at); tabs < enough; ++tabs) {
        const void* tab = std::memchr(line.data() + at, '\t', line.size() - at);
        if (!tab) return false;
        at = std::size_t(static_cast<const char*>(tab) - line.data()) + 1;
    }
    return true;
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
