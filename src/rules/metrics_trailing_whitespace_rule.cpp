#include "rules/metrics_trailing_whitespace_rule.h"

#include <algorithm>
#include <string>

#include "lexer/source_file.h"
#include "rules/rule_text.h"

namespace {
constexpr std::string_view kMessage = "Trailing whitespace at end of line";

bool isControlOrBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

// Drops the run of blanks and tabs that ends line `number`.
Fix dropTrailingBlanks(std::string_view line, int number) {
    const size_t kept = line.find_last_not_of(" \t") + 1;  // npos + 1 is 0
    return {{.line = number,
             .column = int(kept) + 1,
             .length = int(line.size() - kept),
             .replacement = {}}};
}

}  // namespace

std::string_view Metrics_TrailingWhitespaceRule::_normalizeLineEndings(
    std::string_view line) const {
    if (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    return line;
}

bool Metrics_TrailingWhitespaceRule::_lineHasTrailingWhitespace(std::string_view line) const {
    // A line of nothing but blanks, tabs and control characters does not count.
    if (std::all_of(line.begin(), line.end(), isControlOrBlank)) return false;
    return line.back() == ' ' || line.back() == '\t';
}

int Metrics_TrailingWhitespaceRule::_findLastNoneWhitespaceCharacter(std::string_view line) const {
    if (line.empty()) return 0;
    for (size_t position = line.size() - 1; position >= 1; --position)
        if (line[position - 1] != ' ') return int(position) + 1;
    return 1;
}

bool Metrics_TrailingWhitespaceRule::looksAtToken(TokenKind) const {
    return false;
}

void Metrics_TrailingWhitespaceRule::checkFile(const SourceFile& file) {
    const auto& lines = file.getLines();
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string_view line = _normalizeLineEndings(lines[n]);
        if (!_lineHasTrailingWhitespace(line)) continue;
        // Blanks before a line feed inside a multi-line string are part of its value.
        if (file.lineEndsInString(int(n))) continue;
        // The line's shared form unless a line end was cut off it.
        const SharedText expanded = line.size() == lines[n].size()
                                        ? SharedText(file.sharedExpandedLine(int(n)))
                                        : SharedText(ExpandTabs(line));
        const int column = _findLastNoneWhitespaceCharacter(expanded);
        const int length = int(expanded.size()) - column + 1;
        const int byteColumn = ByteColumnOfExpanded(line, column);
        report(file, Severity::Convention, std::string(kMessage),
               {.line = int(n) + 1,
                .column = column,
                .length = length,
                .byteColumn = byteColumn,
                .byteLength = int(line.size()) - byteColumn + 1},
               expanded, dropTrailingBlanks(line, int(n) + 1));
    }
}
