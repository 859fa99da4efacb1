#include "rules/style_type_name_prefix_rule.h"

#include <string>
#include <string_view>

#include "lexer/source_file.h"
#include "lexer/t_lexer.h"
#include "lexer/t_token.h"

namespace {
constexpr std::string_view kMessageStart = "Type name `";
constexpr std::string_view kMessageEnd = "` should start with T";
constexpr std::string_view kExcerptStart = "Type ";
}  // namespace

int Style_TypeNamePrefixRule::checkToken(const TToken& token, TLexer& lexer, int index,
                                         SourceFile& file) {
    if (token.kind != TToken::TOK_TYPE_KW) return 0;
    const TToken* next = lexer.GetToken(index + 1);
    if (!next || next->ToString().starts_with('T')) return 0;

    const std::string& name = next->ToString();
    const std::string message = std::string(kMessageStart) + name + std::string(kMessageEnd);
    // The column assumes the name stands one blank after the keyword.
    auto offense = Offense::Create(&file, message, 0);
    offense->setLocation(token.line, token.column + int(kExcerptStart.size()), int(name.size()))
        .setExcerpt(std::string(kExcerptStart) + name);
    addFileOffense(file, std::move(offense));
    return 0;
}
