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
    if (token.kind >= TokenKind::AssignAdd && token.kind <= TokenKind::AssignAuto) return true;
    switch (token.kind) {
        case TokenKind::Equals:
        case TokenKind::LessThan:
        case TokenKind::GreaterThan:
        case TokenKind::Plus:
        case TokenKind::Minus:
        case TokenKind::Asterisk:
        case TokenKind::Slash:
        case TokenKind::Caret:
        case TokenKind::Tilde:
        case TokenKind::Ampersand:
        case TokenKind::Pipe:
        case TokenKind::OpenParen:
        case TokenKind::OpenBracket:
        case TokenKind::Comma:
        case TokenKind::Semicolon:
        case TokenKind::ToKw:
        case TokenKind::ThenKw:
        case TokenKind::ElseKw:
        case TokenKind::AndKw:
        case TokenKind::OrKw:
        case TokenKind::NotKw:
        case TokenKind::ModKw:
        case TokenKind::ShlKw:
        case TokenKind::ShrKw:
        case TokenKind::SarKw:
        case TokenKind::CaseKw:
        case TokenKind::UntilKw:
        case TokenKind::WhileKw:
        case TokenKind::IfKw:
        case TokenKind::ElseIfKw:
            return true;
        case TokenKind::Id:
            for (std::string_view word : kExpressionWords)
                if (EqualsIgnoringCase(token.ToString(), word)) return true;
            return false;
        default:
            return false;
    }
}

// Whether a name right after this token begins a statement.
bool startsStatement(const TToken& token) {
    return token.kind == TokenKind::Newline || token.kind == TokenKind::Colon ||
           token.kind == TokenKind::Semicolon || token.kind == TokenKind::ThenKw ||
           token.kind == TokenKind::ElseKw;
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

bool Style_SpaceAroundOperatorRule::_isOperatorToken(TokenKind kind) const {
    return kind == TokenKind::Plus || kind == TokenKind::Minus || kind == TokenKind::Asterisk ||
           kind == TokenKind::Slash;
}

bool Style_SpaceAroundOperatorRule::_tokenIsMissingSpace(std::string_view line, int column) const {
    return !isBlankAt(line, column - 1) || !isBlankAt(line, column + 1);
}

bool Style_SpaceAroundOperatorRule::_isSign(const TLexer& lexer, int index) const {
    const TokenRef token = lexer.GetToken(index);
    if (!token || (token->kind != TokenKind::Plus && token->kind != TokenKind::Minus)) return false;
    const TokenRef before = lexer.GetToken(index - 1);
    // First on its line (a line continued with ".." included).
    if (!before || before->kind == TokenKind::Newline || before->line != token->line) return true;
    if (precedesSign(*before)) return true;
    // "Move -1, 2": a call without brackets whose first argument has a sign, told apart from
    // "a - 1" and "a -1" after an operand by the name starting its statement, with a blank
    // before the sign and none after it.
    if (before->kind != TokenKind::Id) return false;
    const TokenRef statement = lexer.GetToken(index - 2);
    const TokenRef after = lexer.GetToken(index + 1);
    const bool gapBefore = before->column + int(before->ToString().size()) < token->column;
    const bool touchesAfter =
        after && after->line == token->line && after->column == token->column + 1;
    return gapBefore && touchesAfter &&
           (!statement || statement->line != before->line || startsStatement(*statement));
}

bool Style_SpaceAroundOperatorRule::looksAtToken(TokenKind kind) const {
    return _isOperatorToken(kind);
}

void Style_SpaceAroundOperatorRule::checkToken(const TToken& token, const TLexer& lexer, int index,
                                               const SourceFile& file) {
    if (!_isOperatorToken(token.kind)) return;
    const std::string_view line = file.getLine(token.line - 1);
    if (!_tokenIsMissingSpace(line, token.column)) return;
    // A sign stands against its operand: nothing to report, nothing to fix.
    if (_isSign(lexer, index)) return;

    _message.assign(kMessageStart).append(token.ToString()).append(kMessageEnd);
    report(file, Severity::Convention, std::string_view(_message),
           {.line = token.line, .byteColumn = token.column, .byteLength = 1},
           blanksAround(line, token));
}
