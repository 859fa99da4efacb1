#include "rules/metrics_trailing_whitespace_rule.h"

#include <algorithm>
#include <string>

#include "lexer/source_file.h"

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
    // The last byte first, so that most lines are not read whole. A line of nothing but blanks,
    // tabs and control characters does not count.
    if (line.empty() || (line.back() != ' ' && line.back() != '\t')) return false;
    return !std::all_of(line.begin(), line.end(), isControlOrBlank);
}

int Metrics_TrailingWhitespaceRule::_findLastNoneWhitespaceCharacter(std::string_view line) const {
    if (line.empty()) return 0;
    for (size_t position = line.size() - 1; position >= 1; --position)
        if (line[position - 1] != ' ' && line[position - 1] != '\t') return int(position) + 1;
    return 1;
}

bool Metrics_TrailingWhitespaceRule::looksAtToken(TokenKind) const {
    return false;
}

void Metrics_TrailingWhitespaceRule::checkFile(const SourceFile& file) {
    const auto& lines = file.getLines();
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string_view line = _normalizeLineEndings(lines[n]);
        // Of most lines only the last byte is read.
        if (line.empty() || (line.back() != ' ' && line.back() != '\t')) continue;
        if (!_lineHasTrailingWhitespace(line)) continue;
        // Blanks before a line feed inside a multi-line string are part of its value.
        if (file.lineEndsInString(int(n))) continue;
        // The mark covers the blanks and tabs that end the line.
        const int kept = _findLastNoneWhitespaceCharacter(line) - 1;
        report(file, Severity::Convention, kMessage,
               {.line = int(n) + 1, .byteColumn = kept + 1, .byteLength = int(line.size()) - kept},
               dropTrailingBlanks(line, int(n) + 1));
    }
}
