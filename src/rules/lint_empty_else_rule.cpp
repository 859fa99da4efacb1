#include "rules/lint_empty_else_rule.h"

#include <string>
#include <string_view>

#include "lexer/source_file.h"
#include "lexer/t_lexer.h"
#include "lexer/t_token.h"

namespace {
constexpr std::string_view kMessage = "Avoid `Else` statements without a body";
}  // namespace

bool Lint_EmptyElseRule::looksAtToken(TokenKind kind) const {
    return kind == TokenKind::ElseKw;
}

void Lint_EmptyElseRule::checkToken(const TToken& token, const TLexer& lexer, int index,
                                    const SourceFile& file) {
    // Else If is two tokens, so the If after Else makes the branch non-empty; ElseIf is a kind of
    // its own and never triggers.
    if (token.kind != TokenKind::ElseKw) return;
    // Line breaks are passed over, comments are not: a branch holding a comment is not empty.
    const TokenRef first = getNextNoneEmptyToken(lexer, index + 1);
    if (!first || first->kind != TokenKind::EndIfKw) return;

    // No line and no mark: the position alone points at the Else.
    report(file, Severity::Convention, kMessage,
           {.line = token.line, .byteColumn = token.column, .shown = Shown::NoLine});
}
