#include "lexer/t_token.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using T = TToken;

// The kind numbers and constant names are what every rule is written against.
struct KindCase {
    int constant;
    const char* name;
    int number;
};
#define KIND(name, number) \
    { T::name, #name, number }
const KindCase kKindCases[] = {
    KIND(TOK_INVALID, 0),
    KIND(TOK_ID, 1),
    KIND(TOK_END_KW, 2),
    KIND(TOK_FUNCTION_KW, 3),
    KIND(TOK_ENDFUNCTION_KW, 4),
    KIND(TOK_METHOD_KW, 5),
    KIND(TOK_ENDMETHOD_KW, 6),
    KIND(TOK_TYPE_KW, 7),
    KIND(TOK_EXTENDS_KW, 8),
    KIND(TOK_ABSTRACT_KW, 9),
    KIND(TOK_FINAL_KW, 10),
    KIND(TOK_NODEBUG_KW, 11),
    KIND(TOK_ENDTYPE_KW, 12),
    KIND(TOK_EXTERN_KW, 13),
    KIND(TOK_ENDEXTERN_KW, 14),
    KIND(TOK_REM_KW, 15),
    KIND(TOK_ENDREM_KW, 16),
    KIND(TOK_FLOAT_KW, 17),
    KIND(TOK_DOUBLE_KW, 18),
    KIND(TOK_BYTE_KW, 19),
    KIND(TOK_SHORT_KW, 20),
    KIND(TOK_INT_KW, 21),
    KIND(TOK_LONG_KW, 22),
    KIND(TOK_STRING_KW, 23),
    KIND(TOK_OBJECT_KW, 24),
    KIND(TOK_LOCAL_KW, 25),
    KIND(TOK_GLOBAL_KW, 26),
    KIND(TOK_CONST_KW, 27),
    KIND(TOK_VARPTR_KW, 28),
    KIND(TOK_PTR_KW, 29),
    KIND(TOK_VAR_KW, 30),
    KIND(TOK_NULL_KW, 31),
    KIND(TOK_STRICT_KW, 32),
    KIND(TOK_SUPERSTRICT_KW, 33),
    KIND(TOK_FRAMEWORK_KW, 34),
    KIND(TOK_MODULE_KW, 35),
    KIND(TOK_MODULEINFO_KW, 36),
    KIND(TOK_IMPORT_KW, 37),
    KIND(TOK_INCLUDE_KW, 38),
    KIND(TOK_PRIVATE_KW, 39),
    KIND(TOK_PUBLIC_KW, 40),
    KIND(TOK_OR_KW, 41),
    KIND(TOK_AND_KW, 42),
    KIND(TOK_SHR_KW, 43),
    KIND(TOK_SHL_KW, 44),
    KIND(TOK_SAR_KW, 45),
    KIND(TOK_MOD_KW, 46),
    KIND(TOK_NOT_KW, 47),
    KIND(TOK_WHILE_KW, 48),
    KIND(TOK_WEND_KW, 49),
    KIND(TOK_ENDWHILE_KW, 50),
    KIND(TOK_FOR_KW, 51),
    KIND(TOK_NEXT_KW, 52),
    KIND(TOK_UNTIL_KW, 53),
    KIND(TOK_TO_KW, 54),
    KIND(TOK_EACHIN_KW, 55),
    KIND(TOK_REPEAT_KW, 56),
    KIND(TOK_FOREVER_KW, 57),
    KIND(TOK_IF_KW, 58),
    KIND(TOK_ENDIF_KW, 59),
    KIND(TOK_ELSE_KW, 60),
    KIND(TOK_ELSEIF_KW, 61),
    KIND(TOK_THEN_KW, 62),
    KIND(TOK_SELECT_KW, 63),
    KIND(TOK_CASE_KW, 64),
    KIND(TOK_DEFAULT_KW, 65),
    KIND(TOK_ENDSELECT_KW, 66),
    KIND(TOK_SELF_KW, 67),
    KIND(TOK_SUPER_KW, 68),
    KIND(TOK_PI_KW, 69),
    KIND(TOK_NEW_KW, 70),
    KIND(TOK_PROTOCOL_KW, 71),
    KIND(TOK_ENDPROTOCOL_KW, 72),
    KIND(TOK_AUTO_KW, 73),
    KIND(TOK_IMPLEMENTS_KW, 74),
    KIND(TOK_COLON, 75),
    KIND(TOK_QUESTION, 76),
    KIND(TOK_BANG, 77),
    KIND(TOK_HASH, 78),
    KIND(TOK_DOT, 79),
    KIND(TOK_DOUBLEDOT, 80),
    KIND(TOK_TRIPLEDOT, 81),
    KIND(TOK_AT, 82),
    KIND(TOK_DOUBLEAT, 83),
    KIND(TOK_DOLLAR, 84),
    KIND(TOK_PERCENT, 85),
    KIND(TOK_SINGLEQUOTE, 86),
    KIND(TOK_OPENPAREN, 87),
    KIND(TOK_CLOSEPAREN, 88),
    KIND(TOK_OPENBRACKET, 89),
    KIND(TOK_CLOSEBRACKET, 90),
    KIND(TOK_OPENCURL, 91),
    KIND(TOK_CLOSECURL, 92),
    KIND(TOK_GREATERTHAN, 93),
    KIND(TOK_LESSTHAN, 94),
    KIND(TOK_EQUALS, 95),
    KIND(TOK_MINUS, 96),
    KIND(TOK_PLUS, 97),
    KIND(TOK_ASTERISK, 98),
    KIND(TOK_CARET, 99),
    KIND(TOK_TILDE, 100),
    KIND(TOK_GRAVE, 101),
    KIND(TOK_BACKSLASH, 102),
    KIND(TOK_SLASH, 103),
    KIND(TOK_COMMA, 104),
    KIND(TOK_SEMICOLON, 105),
    KIND(TOK_PIPE, 106),
    KIND(TOK_AMPERSAND, 107),
    KIND(TOK_NEWLINE, 108),
    KIND(TOK_ASSIGN_ADD, 109),
    KIND(TOK_ASSIGN_SUBTRACT, 110),
    KIND(TOK_ASSIGN_DIVIDE, 111),
    KIND(TOK_ASSIGN_MULTIPLY, 112),
    KIND(TOK_ASSIGN_POWER, 113),
    KIND(TOK_ASSIGN_SHL, 114),
    KIND(TOK_ASSIGN_SHR, 115),
    KIND(TOK_ASSIGN_SAR, 116),
    KIND(TOK_ASSIGN_MOD, 117),
    KIND(TOK_ASSIGN_XOR, 118),
    KIND(TOK_ASSIGN_AND, 119),
    KIND(TOK_ASSIGN_OR, 120),
    KIND(TOK_ASSIGN_AUTO, 121),
    KIND(TOK_DOUBLEMINUS, 122),
    KIND(TOK_DOUBLEPLUS, 123),
    KIND(TOK_NUMBER_LIT, 124),
    KIND(TOK_HEX_LIT, 125),
    KIND(TOK_BIN_LIT, 126),
    KIND(TOK_STRING_LIT, 127),
    KIND(TOK_LINE_COMMENT, 128),
    KIND(TOK_BLOCK_COMMENT, 129),
    KIND(TOK_EOF, 130),
    KIND(TOK_TRUE_KW, 131),
    KIND(TOK_FALSE_KW, 132),
    KIND(TOK_TRY_KW, 133),
    KIND(TOK_CATCH_KW, 134),
    KIND(TOK_FINALLY_KW, 135),
    KIND(TOK_ENDTRY_KW, 136),
};
#undef KIND

TEST(TokenKinds, ConstantsHaveTheirNumbersAndNames) {
    ASSERT_EQ(std::size(kKindCases), size_t(T::TOK_MAX_KIND + 1));
    for (const KindCase& c : kKindCases) {
        EXPECT_EQ(c.constant, c.number) << c.name;
        EXPECT_EQ(T::KindConstantName(c.number), c.name);
    }
    EXPECT_EQ(T::TOK_LAST, 130);
    EXPECT_EQ(T::TOK_COUNT, 131);
    EXPECT_EQ(T::TOK_COUNT, T::TOK_TRUE_KW);
}

TEST(TokenKinds, DisplayNames) {
    const std::pair<int, const char*> cases[] = {
        {T::TOK_INVALID, "INVALID"},
        {T::TOK_ID, "Identifier"},
        {T::TOK_ENDFUNCTION_KW, "End Function"},
        {T::TOK_NODEBUG_KW, "No Debug"},
        {T::TOK_VARPTR_KW, "VarPtr"},
        {T::TOK_ELSEIF_KW, "Else If"},
        {T::TOK_GRAVE, "`"},
        {T::TOK_BACKSLASH, "\\"},
        {T::TOK_PIPE, "|"},
        {T::TOK_NEWLINE, "\\n"},
        {T::TOK_ASSIGN_SHL, ":Shl"},
        {T::TOK_ASSIGN_OR, ":|"},
        {T::TOK_NUMBER_LIT, "Number Literal"},
        {T::TOK_BLOCK_COMMENT, "Block Comment"},
        {T::TOK_EOF, "<EOF>"},
        {T::TOK_ENDTRY_KW, "End Try"},
        {-1, "INVALID"},
        {137, "INVALID"},
    };
    for (const auto& [kind, name] : cases)
        EXPECT_EQ(T::KindName(kind), name) << kind;
    EXPECT_EQ(T::KindConstantName(137), "");
}

TEST(TToken, NewTokenIsEmpty) {
    TToken token;
    EXPECT_EQ(token.kind, 0);
    EXPECT_EQ(token._from(), nullptr);
    EXPECT_EQ(token._to(), nullptr);
    EXPECT_EQ(token.line, 0);
    EXPECT_EQ(token.column, 0);
    EXPECT_EQ(token.ToString(), "INVALID");
}

TEST(TToken, TextFollowsKindAndPositions) {
    const char buffer[] = "Local abc\n";
    struct Case {
        int kind;
        const char* from;
        const char* to;
        const char* text;
    };
    const Case cases[] = {
        {T::TOK_INVALID, buffer, buffer + 5, "INVALID"},
        {T::TOK_LOCAL_KW, buffer, buffer + 5, "Local"},
        {T::TOK_ID, buffer + 6, buffer + 9, "abc"},
        {T::TOK_NEWLINE, buffer + 9, buffer + 10, "\\n"},  // never the line feed itself
        {T::TOK_EOF, nullptr, nullptr, "<EOF>"},
        {T::TOK_EOF, buffer, buffer + 3, "<EOF>"},
        {T::TOK_ID, nullptr, buffer + 3, "Identifier"},
        {T::TOK_ID, buffer, nullptr, "Identifier"},
        {T::TOK_BLOCK_COMMENT, buffer + 4, buffer + 3, ""},  // end before start reads nothing
        {T::TOK_BLOCK_COMMENT, buffer + 4, buffer + 4, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(T::TextOf(c.kind, c.from, c.to), c.text) << c.kind;
        TToken token(c.kind, c.from, c.to, 1, 1);
        EXPECT_EQ(token.ToString(), c.text);
        EXPECT_EQ(token.toString(), c.text);
    }
}

TEST(TToken, TextKeepsEveryByte) {
    const std::string buffer("\"\xE9\x00\xFF\"", 5);
    TToken token(T::TOK_STRING_LIT, buffer.data(), buffer.data() + 5, 1, 1);
    EXPECT_EQ(token.ToString(), buffer);
}

// A token's text is its place in the buffer, never a copy of its own.
TEST(TToken, TextIsAViewIntoTheBuffer) {
    const char buffer[] = "abc";
    TToken token(T::TOK_ID, buffer, buffer + 3, 1, 1);
    EXPECT_EQ(token.ToString().data(), buffer);
    EXPECT_EQ(token.ToString().size(), 3u);
}

TEST(TToken, PositionString) {
    EXPECT_EQ(TToken(T::TOK_ID, nullptr, nullptr, 12, 5).PositionString(), "[12:5]");
    EXPECT_EQ(TToken(T::TOK_ID, nullptr, nullptr, 1, 1).PositionString(), "[1:1]");
    EXPECT_EQ(TToken().PositionString(), "[0:0]");
}

TEST(TToken, CompareOrdersTextsAsUnsignedBytes) {
    auto make = [](const char* text) {
        return TToken(T::TOK_ID, text, text + std::char_traits<char>::length(text), 1, 1);
    };
    EXPECT_EQ(make("abc").Compare(make("abc")), 0);
    EXPECT_LT(make("abc").Compare(make("abd")), 0);
    EXPECT_GT(make("b").Compare(make("abc")), 0);
    EXPECT_LT(make("ab").Compare(make("abc")), 0);
    EXPECT_GT(make("\xE9").Compare(make("z")), 0);
    EXPECT_LT(make("End").Compare(make("end")), 0);  // letter case counts
    EXPECT_EQ(make("x").compare(make("x")), 0);
}

}  // namespace
