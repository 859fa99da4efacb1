#include "rules/style_uppercase_constants_rule.h"

#include <algorithm>
#include <string_view>

#include "lexer/source_file.h"
#include "lexer/t_lexer.h"
#include "lexer/t_token.h"
#include "rules/rule_text.h"

namespace {
constexpr std::string_view kMessageStart = "Constant name `";
constexpr std::string_view kMessageEnd = "` should be uppercase";

constexpr std::string_view kMessageEndPascal = "` should be PascalCase";
constexpr std::string_view kMessageEndCamel = "` should be camelCase";
}  // namespace

bool Style_UppercaseConstantsRule::looksAtToken(TokenKind kind) const {
    return kind == TokenKind::ConstKw;
}

void Style_UppercaseConstantsRule::checkToken(const TToken& token, const TLexer& lexer, int index,
                                              const SourceFile& file) {
    if (token.kind != TokenKind::ConstKw) return;
    // Only the first name of a declaration list is checked.
    // A keyword with no name after it on its line declares nothing to judge.
    const TokenRef next = DeclaredName(lexer, index);
    if (!next || _isTokenUppercase(*next)) return;

    // The mark covers the name; the listing shows the line up to it, not the rest of the list.
    report(file, Severity::Convention, _getMessage(*next),
           {.line = next->line,
            .byteColumn = next->column,
            .byteLength = int(next->ToString().size()),
            .shown = Shown::StoredLineToEnd},
           ToCase(*next, nameCase));
}

bool Style_UppercaseConstantsRule::_isTokenUppercase(const TToken& token) const {
    return FollowsCase(token.ToString(), nameCase);
}

std::string Style_UppercaseConstantsRule::_getMessage(const TToken& token) const {
    return JoinText({kMessageStart, token.ToString(),
                     nameCase == NameCase::Pascal  ? kMessageEndPascal
                     : nameCase == NameCase::Camel ? kMessageEndCamel
                                                   : kMessageEnd});
}
