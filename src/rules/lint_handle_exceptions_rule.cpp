#include "rules/lint_handle_exceptions_rule.h"

#include <string>
#include <string_view>

#include "lexer/source_file.h"
#include "lexer/t_lexer.h"
#include "lexer/t_token.h"

namespace {
// The closing parenthesis is part of the message.
constexpr std::string_view kMessage = "Avoid `Catch` statements without a body)";
}  // namespace

bool Lint_HandleExceptionsRule::looksAtToken(TokenKind kind) const {
    return kind == TokenKind::CatchKw;
}

void Lint_HandleExceptionsRule::checkToken(const TToken& token, const TLexer& lexer, int index,
                                           const SourceFile& file) {
    if (token.kind != TokenKind::CatchKw) return;
    // Line breaks are passed over, comments are not: a handler holding a comment is not empty.
    // A list that ends before the handler starts (a scan cut short) leaves it not empty.
    const TokenRef first = getNextNoneEmptyToken(lexer, index + _getBlockStartOffset(lexer, index));
    if (!first || !_catchBlockIsEmpty(*first)) return;

    // The Catch line as it is stored, with no mark.
    report(file, Severity::Convention, kMessage,
           {.line = token.line, .byteColumn = token.column, .shown = Shown::StoredLine});
}

int Lint_HandleExceptionsRule::_getBlockStartOffset(const TLexer& lexer, int index) const {
    const TokenRef afterName = lexer.GetToken(index + 2);
    return afterName && afterName->kind == TokenKind::Colon ? 4 : 3;
}

bool Lint_HandleExceptionsRule::_catchBlockIsEmpty(const TToken& token) const {
    return token.kind == TokenKind::EndTryKw || token.kind == TokenKind::CatchKw ||
           token.kind == TokenKind::FinallyKw;
}
