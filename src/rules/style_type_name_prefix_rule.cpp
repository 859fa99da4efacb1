#include "rules/style_type_name_prefix_rule.h"

#include <string>
#include <string_view>

#include "lexer/source_file.h"
#include "lexer/t_lexer.h"
#include "lexer/t_token.h"
#include "rules/rule_text.h"

namespace {
constexpr std::string_view kMessageStart = "Type name `";
constexpr std::string_view kMessageEnd = "` should start with ";
}  // namespace

bool Style_TypeNamePrefixRule::looksAtToken(TokenKind kind) const {
    return kind == TokenKind::TypeKw;
}

void Style_TypeNamePrefixRule::checkToken(const TToken& token, const TLexer& lexer, int index,
                                          const SourceFile& file) {
    if (token.kind != TokenKind::TypeKw) return;
    // A keyword with no name after it on its line declares nothing to judge.
    const TokenRef next = DeclaredName(lexer, index);
    if (!next || next->ToString().starts_with(prefix)) return;

    const std::string_view name = next->ToString();
    const std::string message =
        std::string(kMessageStart).append(name).append(kMessageEnd).append(prefix);
    // The mark covers the name; the listing shows the line up to it, not what the type extends.
    report(file, Severity::Convention, message,
           {.line = next->line,
            .byteColumn = next->column,
            .byteLength = int(name.size()),
            .shown = Shown::StoredLineToEnd});
}
