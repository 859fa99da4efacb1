// A token's text without the token: what the model reads for every identifier.
#pragma once

#include <string_view>

#include "lexer/t_lexer.h"

namespace semantic {

// The text of token `index`, read from the scanner's record without making the whole token (its
// line and column); "" outside the tokens. Inline: asked for every identifier of a file.
inline std::string_view TokenText(const TLexer& lexer, int index) {
    if (lexer._tokens.empty() && lexer._lexer) [[likely]] {
        if (index < 0 || index >= lexer._lexer->tokenCount()) return {};
        return lexer._lexer->textAt(index);
    }
    const TokenRef token = lexer.GetToken(index);
    return token ? token->ToString() : std::string_view();
}

}  // namespace semantic
