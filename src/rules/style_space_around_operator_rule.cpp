#include "rules/style_space_around_operator_rule.h"

#include <algorithm>
#include <string>

#include "lexer/source_file.h"
#include "lexer/t_token.h"
#include "rules/rule_text.h"

namespace {
constexpr std::string_view kMessageStart = "Space missing from around `";
constexpr std::string_view kMessageEnd = "` operator";

// The character at `position` (from 1) is a blank; positions outside the line are not.
bool isBlankAt(std::string_view line, int position) {
    return position >= 1 && size_t(position) <= line.size() && line[size_t(position) - 1] == ' ';
}

}  // namespace

bool Style_SpaceAroundOperatorRule::_isOperatorToken(int kind) const {
    return kind == TToken::TOK_PLUS || kind == TToken::TOK_MINUS || kind == TToken::TOK_ASTERISK ||
           kind == TToken::TOK_SLASH;
}

bool Style_SpaceAroundOperatorRule::_tokenIsMissingSpace(std::string_view line, int column) const {
    return !isBlankAt(line, column - 1) || !isBlankAt(line, column + 1);
}

int Style_SpaceAroundOperatorRule::checkToken(const TToken& token, const TLexer&, int,
                                              const SourceFile& file) {
    if (!_isOperatorToken(token.kind)) return 0;
    const std::string& line = file.getLine(token.line - 1);
    if (!_tokenIsMissingSpace(line, token.column)) return 0;

    std::string message(kMessageStart);
    message += token.ToString();
    message += kMessageEnd;
    report(file, Severity::Convention, std::move(message),
           {.line = token.line,
            .column = ExpandedWidth(line, token.column),
            .length = 1,
            .byteColumn = token.column,
            .byteLength = 1},
           ExpandTabs(line));
    return 0;
}
