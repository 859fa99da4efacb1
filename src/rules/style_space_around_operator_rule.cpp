#include "rules/style_space_around_operator_rule.h"

#include <algorithm>
#include <string>

#include "lexer/source_file.h"
#include "lexer/t_lexer.h"
#include "lexer/t_token.h"
#include "rules/rule_text.h"

namespace {
constexpr std::string_view kMessageStart = "Space missing from around `";
constexpr std::string_view kMessageEnd = "` operator";

// The character at `position` (from 1) is a blank; positions outside the line are not.
bool isBlankAt(std::string_view line, int position) {
    return position >= 1 && size_t(position) <= line.size() && line[size_t(position) - 1] == ' ';
}

// Words the scanner reads as names after which an expression begins, so + and - are signs.
constexpr std::string_view kExpressionWords[] = {"return", "step", "throw"};

// Whether a + or - right after this token (on its line) is a sign: the token is an operator, a
// comparison, a compound assignment, an opening bracket, a comma or a semicolon, or a keyword
// after which an expression begins.
bool precedesSign(const TToken& token) {
    if (token.kind >= TToken::TOK_ASSIGN_ADD && token.kind <= TToken::TOK_ASSIGN_AUTO) return true;
    switch (token.kind) {
        case TToken::TOK_EQUALS:
        case TToken::TOK_LESSTHAN:
        case TToken::TOK_GREATERTHAN:
        case TToken::TOK_PLUS:
        case TToken::TOK_MINUS:
        case TToken::TOK_ASTERISK:
        case TToken::TOK_SLASH:
        case TToken::TOK_CARET:
        case TToken::TOK_TILDE:
        case TToken::TOK_AMPERSAND:
        case TToken::TOK_PIPE:
        case TToken::TOK_OPENPAREN:
        case TToken::TOK_OPENBRACKET:
        case TToken::TOK_COMMA:
        case TToken::TOK_SEMICOLON:
        case TToken::TOK_TO_KW:
        case TToken::TOK_THEN_KW:
        case TToken::TOK_ELSE_KW:
        case TToken::TOK_AND_KW:
        case TToken::TOK_OR_KW:
        case TToken::TOK_NOT_KW:
        case TToken::TOK_MOD_KW:
        case TToken::TOK_SHL_KW:
        case TToken::TOK_SHR_KW:
        case TToken::TOK_SAR_KW:
        case TToken::TOK_CASE_KW:
        case TToken::TOK_UNTIL_KW:
        case TToken::TOK_WHILE_KW:
        case TToken::TOK_IF_KW:
        case TToken::TOK_ELSEIF_KW:
            return true;
        case TToken::TOK_ID:
            for (std::string_view word : kExpressionWords)
                if (EqualsIgnoringCase(token.ToString(), word)) return true;
            return false;
        default:
            return false;
    }
}

// Whether a name right after this token begins a statement.
bool startsStatement(const TToken& token) {
    return token.kind == TToken::TOK_NEWLINE || token.kind == TToken::TOK_COLON ||
           token.kind == TToken::TOK_SEMICOLON || token.kind == TToken::TOK_THEN_KW ||
           token.kind == TToken::TOK_ELSE_KW;
}

bool onlyBlanks(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

// The operator with a blank on each side that lacks one, a tab there becoming the blank; nothing
// when a missing side has only blanks and tabs up to its end of the line (indentation, or what
// would become trailing whitespace).
Fix blanksAround(std::string_view line, const TToken& token) {
    const size_t at = size_t(token.column) - 1;  // the operator's index in the line
    const bool blankBefore = at >= 1 && line[at - 1] == ' ';
    const bool blankAfter = at + 1 < line.size() && line[at + 1] == ' ';
    if (!blankBefore && onlyBlanks(line.substr(0, at))) return {};
    if (!blankAfter && onlyBlanks(line.substr(at + 1))) return {};
    Edit edit{.line = token.line, .column = token.column, .length = 1, .replacement = {}};
    if (!blankBefore) {
        edit.replacement += ' ';
        if (line[at - 1] == '\t') {
            --edit.column;
            ++edit.length;
        }
    }
    edit.replacement += line[at];
    if (!blankAfter) {
        edit.replacement += ' ';
        if (line[at + 1] == '\t') ++edit.length;
    }
    return {edit};
}

}  // namespace

bool Style_SpaceAroundOperatorRule::_isOperatorToken(int kind) const {
    return kind == TToken::TOK_PLUS || kind == TToken::TOK_MINUS || kind == TToken::TOK_ASTERISK ||
           kind == TToken::TOK_SLASH;
}

bool Style_SpaceAroundOperatorRule::_tokenIsMissingSpace(std::string_view line, int column) const {
    return !isBlankAt(line, column - 1) || !isBlankAt(line, column + 1);
}

bool Style_SpaceAroundOperatorRule::_isSign(const TLexer& lexer, int index) const {
    const TokenRef token = lexer.GetToken(index);
    if (!token || (token->kind != TToken::TOK_PLUS && token->kind != TToken::TOK_MINUS))
        return false;
    const TokenRef before = lexer.GetToken(index - 1);
    // First on its line (a line continued with ".." included).
    if (!before || before->kind == TToken::TOK_NEWLINE || before->line != token->line) return true;
    if (precedesSign(*before)) return true;
    // "Move -1, 2": a call without brackets whose first argument has a sign, told apart from
    // "a - 1" and "a -1" after an operand by the name starting its statement, with a blank
    // before the sign and none after it.
    if (before->kind != TToken::TOK_ID) return false;
    const TokenRef statement = lexer.GetToken(index - 2);
    const TokenRef after = lexer.GetToken(index + 1);
    const bool gapBefore = before->column + int(before->ToString().size()) < token->column;
    const bool touchesAfter =
        after && after->line == token->line && after->column == token->column + 1;
    return gapBefore && touchesAfter &&
           (!statement || statement->line != before->line || startsStatement(*statement));
}

bool Style_SpaceAroundOperatorRule::looksAtToken(int kind) const {
    return _isOperatorToken(kind);
}

void Style_SpaceAroundOperatorRule::checkToken(const TToken& token, const TLexer& lexer, int index,
                                               const SourceFile& file) {
    if (!_isOperatorToken(token.kind)) return;
    const std::string_view line = file.getLine(token.line - 1);
    if (!_tokenIsMissingSpace(line, token.column)) return;
    // A sign stands against its operand: nothing to report, nothing to fix.
    if (_isSign(lexer, index)) return;

    std::string message(kMessageStart);
    message += token.ToString();
    message += kMessageEnd;
    report(file, Severity::Convention, std::move(message),
           {.line = token.line, .byteColumn = token.column, .byteLength = 1},
           blanksAround(line, token));
}
