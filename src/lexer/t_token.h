// One lexical token as the parser and the rules see it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "lexer/token_kind.h"

class TToken {
  public:
    // Declared for compatibility only: these are not bounds. Kinds TokenKind::TrueKw and above
    // lie above TOK_LAST, and TOK_COUNT is the number of TokenKind::TrueKw. Size tables indexed by
    // kind with kTokenKindCount.
    static constexpr int TOK_LAST = 130;
    static constexpr int TOK_COUNT = 131;

    // The display name of a kind ("End Function", "<EOF>", "\n" as backslash and n); "INVALID"
    // for TokenKind::Invalid and for numbers that are no kind.
    static std::string_view KindName(TokenKind kind);
    // The kind's name in the numbering's contract ("TOK_ENDIF_KW"); "" for numbers that are no
    // kind.
    static std::string_view KindConstantName(TokenKind kind);

    // The text of a token with these fields: "INVALID" for kind 0, the display name when a
    // position is absent or the kind is TokenKind::Newline or TokenKind::Eof, otherwise the bytes
    // from `from` up to `to` (empty when `to` lies before `from`).
    static std::string TextOf(TokenKind kind, const char* from, const char* to);
    // TextOf as a view: into the buffer, or of the kind's display name.
    static std::string_view TextViewOf(TokenKind kind, const char* from, const char* to);

    // A token as the rules read it. The scanner keeps its tokens in a smaller form of its own
    // and makes one of these for each request.
    int line = 0;
    int column = 0;
    TokenKind kind = TokenKind::Invalid;

    // The longest token (from start to end) the scanner accepts; a longer one is a lexical error.
    static constexpr int kLongestExtent = (1 << 23) - 1;

    TToken() = default;
    TToken(TokenKind kind, const char* from, const char* to, int line, int column)
        : line(line), column(column), kind(kind), _fromAt(from), _toAt(to) {}

    // Positions in the scanned buffer (valid while the lexer that served the token lives);
    // nullptr when absent, as for TokenKind::Eof. `_to()` is exclusive and lies before `_from()`
    // for a Rem block with less than two bytes of body.
    const char* _from() const { return _fromAt; }
    const char* _to() const { return _fromAt ? _toAt : nullptr; }

    // The token's text (TextOf), a view into the lexer's buffer or of a constant name: no token
    // owns a copy of its text.
    std::string_view ToString() const {
        // Inline for a token with bytes of its own, which the rules ask for at every token.
        if (_fromAt && _toAt > _fromAt && kind != TokenKind::Invalid &&
            kind != TokenKind::Newline && kind != TokenKind::Eof)
            return std::string_view(_fromAt, std::size_t(_toAt - _fromAt));
        return TextViewOf(kind, _from(), _to());
    }
    // Byte-wise (unsigned) comparison of the texts, -1, 0 or 1.
    int Compare(const TToken& other) const;

    // "[line:column]".
    std::string PositionString() const;

    std::string toString() const { return std::string(ToString()); }
    int compare(const TToken& other) const { return Compare(other); }

    // The same token: same kind, place and extent.
    friend bool operator==(const TToken&, const TToken&) = default;

  private:
    const char* _fromAt = nullptr;
    const char* _toAt = nullptr;
};

// A token as the lexer serves it: a copy made on request, or none (an index outside the
// tokens). Reads like a pointer to the token; `*` gives the token itself, so that a reference
// bound to it keeps it alive.
class TokenRef {
  public:
    TokenRef() = default;
    TokenRef(std::nullptr_t) {}
    explicit TokenRef(const TToken& token) : _token(token), _present(true) {}

    explicit operator bool() const { return _present; }
    const TToken* operator->() const { return &_token; }
    TToken operator*() const { return _token; }
    friend bool operator==(const TokenRef& ref, std::nullptr_t) { return !ref._present; }
    friend bool operator==(const TokenRef& a, const TokenRef& b) {
        return a._present == b._present && (!a._present || a._token == b._token);
    }

  private:
    TToken _token;
    bool _present = false;
};
