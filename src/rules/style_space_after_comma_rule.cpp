#include "rules/style_space_after_comma_rule.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "lexer/source_file.h"
#include "lexer/t_token.h"
#include "rules/rule_text.h"

namespace {
constexpr std::string_view kMessage = "Space missing after comma";

}  // namespace

int Style_SpaceAfterCommaRule::checkToken(const TToken& token, const TLexer&, int,
                                          const SourceFile& file) {
    if (token.kind != TToken::TOK_COMMA) return 0;
    const std::string& line = file.getLine(token.line - 1);
    // The comma sits at index column - 1, so the character after it is at index column. Only a
    // blank counts: a tab or the end of the line is an offense.
    const size_t after = size_t(std::max(token.column, 0));
    if (after < line.size() && line[after] == ' ') return 0;

    // The mark goes under the comma itself, in the line as shown with its tabs expanded.
    report(file, Severity::Convention, std::string(kMessage),
           {.line = token.line,
            .column = ExpandedWidth(line, token.column),
            .length = 1,
            .byteColumn = token.column,
            .byteLength = 1},
           ExpandTabs(line));
    return 0;
}
