#include "rules/style_string_exceptions_rule.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "lexer/source_file.h"
#include "lexer/t_lexer.h"
#include "lexer/t_token.h"
#include "rules/rule_text.h"

namespace {
constexpr std::string_view kMessage = "Use a custom type when throwing exceptions, not a string";
// Throw is no keyword of the scanner: it arrives as an identifier in any letter case.
constexpr std::string_view kThrowWord = "throw";

}  // namespace

bool Style_StringExceptionsRule::looksAtToken(TokenKind kind) const {
    return kind == TokenKind::Id;
}

std::string_view Style_StringExceptionsRule::looksAtWord() const {
    return kThrowWord;
}

void Style_StringExceptionsRule::checkToken(const TToken& token, const TLexer& lexer, int index,
                                            const SourceFile& file) {
    if (token.kind != TokenKind::Id || !EqualsIgnoringCase(token.ToString(), kThrowWord)) return;
    const TokenRef next = lexer.GetToken(index + 1);
    if (!next || next->kind != TokenKind::StringLit) return;

    // The mark covers Throw and the literal with its quotes; the listing shows the line up to the
    // literal's end.
    const ByteSpan bytes = SpanOfTokens(token, *next);
    report(file, Severity::Convention, kMessage,
           {.line = token.line,
            .byteColumn = bytes.column,
            .byteLength = bytes.length,
            .shown = Shown::StoredLineToEnd});
}
