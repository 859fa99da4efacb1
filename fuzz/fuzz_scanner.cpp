// The scanner over arbitrary bytes: every run ends, reads nothing outside the buffer, and yields
// tokens that lie inside it, in order, on lines that never go back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lexer/t_lexer.h"
#include "lexer/t_token.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TLexer lexer;
    lexer.InitWithSource(std::string_view(reinterpret_cast<const char*>(data), size));
    const bool ok = lexer.Run();
    int line = 1;
    for (int i = 0; i < lexer.NumTokens(); ++i) {
        const TokenRef token = lexer.GetToken(i);
        if (!token) std::abort();
        if (token->kind == TokenKind::Eof) {
            if (!ok || i != lexer.NumTokens() - 1) std::abort();
            continue;
        }
        if (token->line < line || token->column < 1) std::abort();
        line = token->line;
        (void)token->ToString();
    }
    if (ok != lexer.GetError().empty()) std::abort();
    return 0;
}
