#include "rules/style_private_field_name_case_prefix_rule.h"

#include <algorithm>
#include <string_view>

#include "lexer/source_file.h"
#include "lexer/t_lexer.h"
#include "lexer/t_token.h"
#include "rules/rule_text.h"

namespace {
constexpr std::string_view kMessageStart = "First letter of field name `";
constexpr std::string_view kMessageEnd = "` should be lower-case";
constexpr std::string_view kMessageEndPascal = "` should be upper-case";
// Field is no keyword of the scanner: it arrives as an identifier in any letter case.
constexpr std::string_view kFieldWord = "field";

}  // namespace

bool Style_PrivateFieldNameCasePrefixRule::looksAtToken(TokenKind kind) const {
    return kind == TokenKind::Id;
}

std::string_view Style_PrivateFieldNameCasePrefixRule::looksAtWord() const {
    return kFieldWord;
}

void Style_PrivateFieldNameCasePrefixRule::checkToken(const TToken& token, const TLexer& lexer,
                                                      int index, const SourceFile& file) {
    if (token.kind != TokenKind::Id || !EqualsIgnoringCase(token.ToString(), kFieldWord)) return;
    // Only the first name of a declaration list is checked.
    // A keyword with no name after it on its line declares nothing to judge.
    const TokenRef next = DeclaredName(lexer, index);
    if (!next) return;
    const std::string_view name = next->ToString();
    if (!name.starts_with('_') || FollowsCase(name, nameCase)) return;

    const ByteSpan bytes = SpanOfTokens(token, *next);
    // The mark covers the keyword and the name, in the line as it is stored.
    report(file, Severity::Convention, _getMessage(*next),
           {.line = token.line,
            .byteColumn = bytes.column,
            .byteLength = bytes.length,
            .shown = Shown::StoredLine},
           ToCase(*next, nameCase));
}

std::string Style_PrivateFieldNameCasePrefixRule::_getMessage(const TToken& token) const {
    return JoinText({kMessageStart, token.ToString(),
                     nameCase == NameCase::Pascal ? kMessageEndPascal : kMessageEnd});
}
