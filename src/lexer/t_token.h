// One lexical token as the parser and the rules see it, and the numbered token kinds they test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

class TToken {
  public:
    // Token kinds. The numbers are part of the contract between the scanner and every rule.
    static constexpr int TOK_INVALID = 0;
    static constexpr int TOK_ID = 1;
    static constexpr int TOK_END_KW = 2;
    static constexpr int TOK_FUNCTION_KW = 3;
    static constexpr int TOK_ENDFUNCTION_KW = 4;
    static constexpr int TOK_METHOD_KW = 5;
    static constexpr int TOK_ENDMETHOD_KW = 6;
    static constexpr int TOK_TYPE_KW = 7;
    static constexpr int TOK_EXTENDS_KW = 8;
    static constexpr int TOK_ABSTRACT_KW = 9;
    static constexpr int TOK_FINAL_KW = 10;
    static constexpr int TOK_NODEBUG_KW = 11;
    static constexpr int TOK_ENDTYPE_KW = 12;
    static constexpr int TOK_EXTERN_KW = 13;
    static constexpr int TOK_ENDEXTERN_KW = 14;
    static constexpr int TOK_REM_KW = 15;
    static constexpr int TOK_ENDREM_KW = 16;
    static constexpr int TOK_FLOAT_KW = 17;
    static constexpr int TOK_DOUBLE_KW = 18;
    static constexpr int TOK_BYTE_KW = 19;
    static constexpr int TOK_SHORT_KW = 20;
    static constexpr int TOK_INT_KW = 21;
    static constexpr int TOK_LONG_KW = 22;
    static constexpr int TOK_STRING_KW = 23;
    static constexpr int TOK_OBJECT_KW = 24;
    static constexpr int TOK_LOCAL_KW = 25;
    static constexpr int TOK_GLOBAL_KW = 26;
    static constexpr int TOK_CONST_KW = 27;
    static constexpr int TOK_VARPTR_KW = 28;
    static constexpr int TOK_PTR_KW = 29;
    static constexpr int TOK_VAR_KW = 30;
    static constexpr int TOK_NULL_KW = 31;
    static constexpr int TOK_STRICT_KW = 32;
    static constexpr int TOK_SUPERSTRICT_KW = 33;
    static constexpr int TOK_FRAMEWORK_KW = 34;
    static constexpr int TOK_MODULE_KW = 35;
    static constexpr int TOK_MODULEINFO_KW = 36;
    static constexpr int TOK_IMPORT_KW = 37;
    static constexpr int TOK_INCLUDE_KW = 38;
    static constexpr int TOK_PRIVATE_KW = 39;
    static constexpr int TOK_PUBLIC_KW = 40;
    static constexpr int TOK_OR_KW = 41;
    static constexpr int TOK_AND_KW = 42;
    static constexpr int TOK_SHR_KW = 43;
    static constexpr int TOK_SHL_KW = 44;
    static constexpr int TOK_SAR_KW = 45;
    static constexpr int TOK_MOD_KW = 46;
    static constexpr int TOK_NOT_KW = 47;
    static constexpr int TOK_WHILE_KW = 48;
    static constexpr int TOK_WEND_KW = 49;
    static constexpr int TOK_ENDWHILE_KW = 50;
    static constexpr int TOK_FOR_KW = 51;
    static constexpr int TOK_NEXT_KW = 52;
    static constexpr int TOK_UNTIL_KW = 53;
    static constexpr int TOK_TO_KW = 54;
    static constexpr int TOK_EACHIN_KW = 55;
    static constexpr int TOK_REPEAT_KW = 56;
    static constexpr int TOK_FOREVER_KW = 57;
    static constexpr int TOK_IF_KW = 58;
    static constexpr int TOK_ENDIF_KW = 59;
    static constexpr int TOK_ELSE_KW = 60;
    static constexpr int TOK_ELSEIF_KW = 61;
    static constexpr int TOK_THEN_KW = 62;
    static constexpr int TOK_SELECT_KW = 63;
    static constexpr int TOK_CASE_KW = 64;
    static constexpr int TOK_DEFAULT_KW = 65;
    static constexpr int TOK_ENDSELECT_KW = 66;
    static constexpr int TOK_SELF_KW = 67;
    static constexpr int TOK_SUPER_KW = 68;
    static constexpr int TOK_PI_KW = 69;
    static constexpr int TOK_NEW_KW = 70;
    static constexpr int TOK_PROTOCOL_KW = 71;
    static constexpr int TOK_ENDPROTOCOL_KW = 72;
    static constexpr int TOK_AUTO_KW = 73;
    static constexpr int TOK_IMPLEMENTS_KW = 74;
    static constexpr int TOK_COLON = 75;
    static constexpr int TOK_QUESTION = 76;
    static constexpr int TOK_BANG = 77;
    static constexpr int TOK_HASH = 78;
    static constexpr int TOK_DOT = 79;
    static constexpr int TOK_DOUBLEDOT = 80;
    static constexpr int TOK_TRIPLEDOT = 81;
    static constexpr int TOK_AT = 82;
    static constexpr int TOK_DOUBLEAT = 83;
    static constexpr int TOK_DOLLAR = 84;
    static constexpr int TOK_PERCENT = 85;
    static constexpr int TOK_SINGLEQUOTE = 86;
    static constexpr int TOK_OPENPAREN = 87;
    static constexpr int TOK_CLOSEPAREN = 88;
    static constexpr int TOK_OPENBRACKET = 89;
    static constexpr int TOK_CLOSEBRACKET = 90;
    static constexpr int TOK_OPENCURL = 91;
    static constexpr int TOK_CLOSECURL = 92;
    static constexpr int TOK_GREATERTHAN = 93;
    static constexpr int TOK_LESSTHAN = 94;
    static constexpr int TOK_EQUALS = 95;
    static constexpr int TOK_MINUS = 96;
    static constexpr int TOK_PLUS = 97;
    static constexpr int TOK_ASTERISK = 98;
    static constexpr int TOK_CARET = 99;
    static constexpr int TOK_TILDE = 100;
    static constexpr int TOK_GRAVE = 101;
    static constexpr int TOK_BACKSLASH = 102;
    static constexpr int TOK_SLASH = 103;
    static constexpr int TOK_COMMA = 104;
    static constexpr int TOK_SEMICOLON = 105;
    static constexpr int TOK_PIPE = 106;
    static constexpr int TOK_AMPERSAND = 107;
    static constexpr int TOK_NEWLINE = 108;
    static constexpr int TOK_ASSIGN_ADD = 109;
    static constexpr int TOK_ASSIGN_SUBTRACT = 110;
    static constexpr int TOK_ASSIGN_DIVIDE = 111;
    static constexpr int TOK_ASSIGN_MULTIPLY = 112;
    static constexpr int TOK_ASSIGN_POWER = 113;
    static constexpr int TOK_ASSIGN_SHL = 114;
    static constexpr int TOK_ASSIGN_SHR = 115;
    static constexpr int TOK_ASSIGN_SAR = 116;
    static constexpr int TOK_ASSIGN_MOD = 117;
    static constexpr int TOK_ASSIGN_XOR = 118;
    static constexpr int TOK_ASSIGN_AND = 119;
    static constexpr int TOK_ASSIGN_OR = 120;
    static constexpr int TOK_ASSIGN_AUTO = 121;
    static constexpr int TOK_DOUBLEMINUS = 122;
    static constexpr int TOK_DOUBLEPLUS = 123;
    static constexpr int TOK_NUMBER_LIT = 124;
    static constexpr int TOK_HEX_LIT = 125;
    static constexpr int TOK_BIN_LIT = 126;
    static constexpr int TOK_STRING_LIT = 127;
    static constexpr int TOK_LINE_COMMENT = 128;
    static constexpr int TOK_BLOCK_COMMENT = 129;
    static constexpr int TOK_EOF = 130;
    static constexpr int TOK_TRUE_KW = 131;
    static constexpr int TOK_FALSE_KW = 132;
    static constexpr int TOK_TRY_KW = 133;
    static constexpr int TOK_CATCH_KW = 134;
    static constexpr int TOK_FINALLY_KW = 135;
    static constexpr int TOK_ENDTRY_KW = 136;

    // Declared for compatibility only: these are not bounds. Kinds 131 to 136 lie above TOK_LAST,
    // and TOK_COUNT equals TOK_TRUE_KW. Use TOK_MAX_KIND to size tables indexed by kind.
    static constexpr int TOK_LAST = 130;
    static constexpr int TOK_COUNT = 131;
    static constexpr int TOK_MAX_KIND = 136;

    // The display name of a kind ("End Function", "<EOF>", "\n" as backslash and n); "INVALID"
    // for 0 and for numbers that are no kind.
    static std::string_view KindName(int kind);
    // The constant's name of a kind ("TOK_ENDIF_KW"); "" for numbers that are no kind.
    static std::string_view KindConstantName(int kind);

    // The text of a token with these fields: "INVALID" for kind 0, the display name when a
    // position is absent or the kind is TOK_NEWLINE or TOK_EOF, otherwise the bytes from `from`
    // up to `to` (empty when `to` lies before `from`).
    static std::string TextOf(int kind, const char* from, const char* to);
    // TextOf as a view: into the buffer, or of the kind's display name.
    static std::string_view TextViewOf(int kind, const char* from, const char* to);

    // A token as the rules read it. The scanner keeps its tokens in a smaller form of its own
    // and makes one of these for each request.
    int line = 0;
    int column = 0;
    uint8_t kind = TOK_INVALID;

    // The longest token (from start to end) the scanner accepts; a longer one is a lexical error.
    static constexpr int kLongestExtent = (1 << 23) - 1;

    TToken() = default;
    TToken(int kind, const char* from, const char* to, int line, int column)
        : line(line), column(column), kind(uint8_t(kind)), _fromAt(from), _toAt(to) {}

    // Positions in the scanned buffer (valid while the lexer that served the token lives);
    // nullptr when absent, as for TOK_EOF. `_to()` is exclusive and lies before `_from()` for a
    // Rem block with less than two bytes of body.
    const char* _from() const { return _fromAt; }
    const char* _to() const { return _fromAt ? _toAt : nullptr; }

    // The token's text (TextOf), a view into the lexer's buffer or of a constant name: no token
    // owns a copy of its text.
    std::string_view ToString() const { return TextViewOf(kind, _from(), _to()); }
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
