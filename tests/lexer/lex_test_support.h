// Helpers shared by the lexer tests: scan a text and render its tokens compactly.
#pragma once

#include <string>
#include <string_view>

#include "lexer/t_lexer.h"
#include "lexer/t_token.h"

namespace lextest {

// A kind's constant name without "TOK_" ("ENDIF_KW").
inline std::string ShortKind(TokenKind kind) {
    std::string name(TToken::KindConstantName(kind));
    if (name.starts_with("TOK_")) name.erase(0, 4);
    return name;
}

// Tokens as `KIND"text"`, blank-separated; newline and end-of-file tokens as their kind alone.
inline std::string Render(const TLexer& lexer, bool withPositions = false) {
    std::string out;
    for (int i = 0; i < lexer.NumTokens(); ++i) {
        const TToken& t = *lexer.GetToken(i);
        if (!out.empty()) out += ' ';
        out += ShortKind(t.kind);
        if (t.kind != TokenKind::Newline && t.kind != TokenKind::Eof) {
            out += '"';
            out += t.ToString();
            out += '"';
        }
        if (withPositions) {
            out += '@';
            out += std::to_string(t.line);
            out += ':';
            out += std::to_string(t.column);
        }
    }
    return out;
}

struct Lexed {
    bool ok;
    std::string tokens;
    std::string error;
};

inline Lexed Lex(std::string_view source, bool withPositions = false) {
    TLexer lexer;
    lexer.InitWithSource(source);
    const bool ok = lexer.Run();
    return {ok, Render(lexer, withPositions), lexer.GetError()};
}

}  // namespace lextest
