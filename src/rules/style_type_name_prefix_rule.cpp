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
constexpr std::string_view kExcerptStart = "Type ";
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
    // The column assumes the name stands one blank after the keyword; the byte column is where
    // the name really is. The excerpt starts with the text before the keyword, so that the mark
    // stands under the name in an indented line too.
    const bool nameOnLine = next->line == token.line;
    std::string excerpt(TextBefore(file.getLine(token.line - 1), token));
    excerpt += kExcerptStart;
    excerpt += name;
    report(file, Severity::Convention, message,
           {.line = token.line,
            .column = token.column + int(kExcerptStart.size()),
            .length = int(name.size()),
            .byteColumn = nameOnLine ? next->column : token.column + int(kExcerptStart.size()),
            .byteLength = int(name.size())},
           std::move(excerpt));
}
