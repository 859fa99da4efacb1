#include "rules/style_field_name_prefix_rule.h"

#include <algorithm>
#include <string_view>

#include "lexer/source_file.h"
#include "lexer/t_lexer.h"
#include "lexer/t_token.h"
#include "rules/rule_text.h"

namespace {
constexpr std::string_view kMessageStart = "Field name `";
constexpr std::string_view kMessageMiddle = "` should not start with ";
constexpr std::string_view kMessageEnd = ", prefer just _";
// Field is no keyword of the scanner: it arrives as an identifier in any letter case.
constexpr std::string_view kFieldWord = "field";

}  // namespace

bool Style_FieldNamePrefixRule::looksAtToken(TokenKind kind) const {
    return kind == TokenKind::Id;
}

std::string_view Style_FieldNamePrefixRule::looksAtWord() const {
    return kFieldWord;
}

void Style_FieldNamePrefixRule::checkToken(const TToken& token, const TLexer& lexer, int index,
                                           const SourceFile& file) {
    if (token.kind != TokenKind::Id || !EqualsIgnoringCase(token.ToString(), kFieldWord)) return;
    // Only the first name of a declaration list is checked.
    // A keyword with no name after it on its line declares nothing to judge.
    const TokenRef next = DeclaredName(lexer, index);
    // Letter case counts: M_ is no m_.
    if (forbiddenPrefix.empty() || !next || !next->ToString().starts_with(forbiddenPrefix)) return;

    const ByteSpan bytes = SpanOfTokens(token, *next);
    // The mark covers the keyword and the name, in the line as it is stored.
    report(file, Severity::Convention, _getMessage(*next),
           {.line = token.line,
            .byteColumn = bytes.column,
            .byteLength = bytes.length,
            .shown = Shown::StoredLine});
}

std::string Style_FieldNamePrefixRule::_getMessage(const TToken& token) const {
    return JoinText(
        {kMessageStart, token.ToString(), kMessageMiddle, forbiddenPrefix, kMessageEnd});
}
