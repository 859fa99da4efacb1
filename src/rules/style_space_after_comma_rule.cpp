#include "rules/style_space_after_comma_rule.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "lexer/source_file.h"
#include "lexer/t_token.h"

namespace {
constexpr std::string_view kMessage = "Space missing after comma";

// The comma and a blank in place of the comma, and of the tab right after it; nothing when only
// blanks and tabs follow the comma on its line.
Fix blankAfterComma(std::string_view line, const TToken& comma) {
    const size_t after = size_t(comma.column);
    if (line.find_first_not_of(" \t", after) == std::string_view::npos) return {};
    const bool tab = line[after] == '\t';
    return {
        {.line = comma.line, .column = comma.column, .length = tab ? 2 : 1, .replacement = ", "}};
}

}  // namespace

bool Style_SpaceAfterCommaRule::looksAtToken(TokenKind kind) const {
    return kind == TokenKind::Comma;
}

void Style_SpaceAfterCommaRule::checkToken(const TToken& token, const TLexer&, int,
                                           const SourceFile& file) {
    if (token.kind != TokenKind::Comma) return;
    const std::string_view line = file.getLine(token.line - 1);
    // The comma sits at index column - 1, so the character after it is at index column. Only a
    // blank counts: a tab or the end of the line is an offense.
    const size_t after = size_t(std::max(token.column, 0));
    if (after < line.size() && line[after] == ' ') return;

    // The mark goes under the comma itself.
    report(file, Severity::Convention, kMessage,
           {.line = token.line, .byteColumn = token.column, .byteLength = 1},
           blankAfterComma(line, token));
}
