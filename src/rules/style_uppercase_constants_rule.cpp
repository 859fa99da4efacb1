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
constexpr std::string_view kExcerptStart = "Const ";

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

    const std::string_view name = next->ToString();
    // The column assumes the name stands one blank after the keyword; the byte column is where
    // the name really is. The excerpt starts with the text before the keyword, so that the mark
    // stands under the name in an indented line too.
    const bool nameOnLine = next->line == token.line;
    std::string excerpt(TextBefore(file.getLine(token.line - 1), token));
    excerpt += kExcerptStart;
    excerpt += name;
    report(file, Severity::Convention, _getMessage(*next),
           {.line = token.line,
            .column = token.column + int(kExcerptStart.size()),
            .length = int(name.size()),
            .byteColumn = nameOnLine ? next->column : token.column + int(kExcerptStart.size()),
            .byteLength = int(name.size())},
           std::move(excerpt), ToCase(*next, nameCase));
}

bool Style_UppercaseConstantsRule::_isTokenUppercase(const TToken& token) const {
    return FollowsCase(token.ToString(), nameCase);
}

std::string Style_UppercaseConstantsRule::_getMessage(const TToken& token) const {
    return std::string(kMessageStart)
        .append(token.ToString())
        .append(nameCase == NameCase::Pascal  ? kMessageEndPascal
                : nameCase == NameCase::Camel ? kMessageEndCamel
                                              : kMessageEnd);
}
