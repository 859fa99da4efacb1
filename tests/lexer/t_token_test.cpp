/*
 * Fixes the numbers and names of the token kinds, and how a TToken gives its text, its position
 * and its order among other tokens. A table with one row per kind is walked against KindIndex and
 * KindConstantName, while the display names from KindName are checked on a selection that includes
 * numbers out of range. The TToken tests build tokens by hand over local buffers or string
 * literals, without a lexer. A token holds just a start and an end pointer into such a buffer, so
 * the buffer has to stay alive for as long as the token's text is read.
 */
#include "lexer/t_token.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using T = TToken;

// The kind numbers and constant names are what every rule is written against.
struct KindCase {
    TokenKind kind;
    // The full constant name with its TOK_ prefix, as KindConstantName returns it; the display
    // name is a different text.
    const char* name;
    // Written out by hand rather than derived from the row's place in the table, so that a kind
    // inserted in the middle of the enum shows up as a mismatch in the rows after it.
    int number;
};
// Turns the constant name into a string, so KIND(OrKw, TOK_OR_KW, 41) becomes { TokenKind::OrKw,
// "TOK_OR_KW", 41 }. The TOK_ name is just text here and need not exist as an identifier.
#define KIND(kind, name, number) \
    { TokenKind::kind, #name, number }
// The rows run from 0 to 136 without a gap. The keywords from TrueKw to EndTryKw come after Eof,
// so a keyword cannot be recognised by a number below that of the punctuation.
const KindCase kKindCases[] = {
    KIND(Invalid, TOK_INVALID, 0),
    KIND(Id, TOK_ID, 1),
    KIND(EndKw, TOK_END_KW, 2),
    KIND(FunctionKw, TOK_FUNCTION_KW, 3),
    KIND(EndFunctionKw, TOK_ENDFUNCTION_KW, 4),
    KIND(MethodKw, TOK_METHOD_KW, 5),
    KIND(EndMethodKw, TOK_ENDMETHOD_KW, 6),
    KIND(TypeKw, TOK_TYPE_KW, 7),
    KIND(ExtendsKw, TOK_EXTENDS_KW, 8),
    KIND(AbstractKw, TOK_ABSTRACT_KW, 9),
    KIND(FinalKw, TOK_FINAL_KW, 10),
    KIND(NoDebugKw, TOK_NODEBUG_KW, 11),
    KIND(EndTypeKw, TOK_ENDTYPE_KW, 12),
    KIND(ExternKw, TOK_EXTERN_KW, 13),
    KIND(EndExternKw, TOK_ENDEXTERN_KW, 14),
    KIND(RemKw, TOK_REM_KW, 15),
    KIND(EndRemKw, TOK_ENDREM_KW, 16),
    KIND(FloatKw, TOK_FLOAT_KW, 17),
    KIND(DoubleKw, TOK_DOUBLE_KW, 18),
    KIND(ByteKw, TOK_BYTE_KW, 19),
    KIND(ShortKw, TOK_SHORT_KW, 20),
    KIND(IntKw, TOK_INT_KW, 21),
    KIND(LongKw, TOK_LONG_KW, 22),
    KIND(StringKw, TOK_STRING_KW, 23),
    KIND(ObjectKw, TOK_OBJECT_KW, 24),
    KIND(LocalKw, TOK_LOCAL_KW, 25),
    KIND(GlobalKw, TOK_GLOBAL_KW, 26),
    KIND(ConstKw, TOK_CONST_KW, 27),
    KIND(VarPtrKw, TOK_VARPTR_KW, 28),
    KIND(PtrKw, TOK_PTR_KW, 29),
    KIND(VarKw, TOK_VAR_KW, 30),
    KIND(NullKw, TOK_NULL_KW, 31),
    KIND(StrictKw, TOK_STRICT_KW, 32),
    KIND(SuperStrictKw, TOK_SUPERSTRICT_KW, 33),
    KIND(FrameworkKw, TOK_FRAMEWORK_KW, 34),
    KIND(ModuleKw, TOK_MODULE_KW, 35),
    KIND(ModuleInfoKw, TOK_MODULEINFO_KW, 36),
    KIND(ImportKw, TOK_IMPORT_KW, 37),
    KIND(IncludeKw, TOK_INCLUDE_KW, 38),
    KIND(PrivateKw, TOK_PRIVATE_KW, 39),
    KIND(PublicKw, TOK_PUBLIC_KW, 40),
    KIND(OrKw, TOK_OR_KW, 41),
    KIND(AndKw, TOK_AND_KW, 42),
    KIND(ShrKw, TOK_SHR_KW, 43),
    KIND(ShlKw, TOK_SHL_KW, 44),
    KIND(SarKw, TOK_SAR_KW, 45),
    KIND(ModKw, TOK_MOD_KW, 46),
    KIND(NotKw, TOK_NOT_KW, 47),
    KIND(WhileKw, TOK_WHILE_KW, 48),
    KIND(WendKw, TOK_WEND_KW, 49),
    KIND(EndWhileKw, TOK_ENDWHILE_KW, 50),
    KIND(ForKw, TOK_FOR_KW, 51),
    KIND(NextKw, TOK_NEXT_KW, 52),
    KIND(UntilKw, TOK_UNTIL_KW, 53),
    KIND(ToKw, TOK_TO_KW, 54),
    KIND(EachInKw, TOK_EACHIN_KW, 55),
    KIND(RepeatKw, TOK_REPEAT_KW, 56),
    KIND(ForeverKw, TOK_FOREVER_KW, 57),
    KIND(IfKw, TOK_IF_KW, 58),
    KIND(EndIfKw, TOK_ENDIF_KW, 59),
    KIND(ElseKw, TOK_ELSE_KW, 60),
    KIND(ElseIfKw, TOK_ELSEIF_KW, 61),
    KIND(ThenKw, TOK_THEN_KW, 62),
    KIND(SelectKw, TOK_SELECT_KW, 63),
    KIND(CaseKw, TOK_CASE_KW, 64),
    KIND(DefaultKw, TOK_DEFAULT_KW, 65),
    KIND(EndSelectKw, TOK_ENDSELECT_KW, 66),
    KIND(SelfKw, TOK_SELF_KW, 67),
    KIND(SuperKw, TOK_SUPER_KW, 68),
    KIND(PiKw, TOK_PI_KW, 69),
    KIND(NewKw, TOK_NEW_KW, 70),
    KIND(ProtocolKw, TOK_PROTOCOL_KW, 71),
    KIND(EndProtocolKw, TOK_ENDPROTOCOL_KW, 72),
    KIND(AutoKw, TOK_AUTO_KW, 73),
    KIND(ImplementsKw, TOK_IMPLEMENTS_KW, 74),
    KIND(Colon, TOK_COLON, 75),
    KIND(Question, TOK_QUESTION, 76),
    KIND(Bang, TOK_BANG, 77),
    KIND(Hash, TOK_HASH, 78),
    KIND(Dot, TOK_DOT, 79),
    KIND(DoubleDot, TOK_DOUBLEDOT, 80),
    KIND(TripleDot, TOK_TRIPLEDOT, 81),
    KIND(At, TOK_AT, 82),
    KIND(DoubleAt, TOK_DOUBLEAT, 83),
    KIND(Dollar, TOK_DOLLAR, 84),
    KIND(Percent, TOK_PERCENT, 85),
    KIND(SingleQuote, TOK_SINGLEQUOTE, 86),
    KIND(OpenParen, TOK_OPENPAREN, 87),
    KIND(CloseParen, TOK_CLOSEPAREN, 88),
    KIND(OpenBracket, TOK_OPENBRACKET, 89),
    KIND(CloseBracket, TOK_CLOSEBRACKET, 90),
    KIND(OpenCurl, TOK_OPENCURL, 91),
    KIND(CloseCurl, TOK_CLOSECURL, 92),
    KIND(GreaterThan, TOK_GREATERTHAN, 93),
    KIND(LessThan, TOK_LESSTHAN, 94),
    KIND(Equals, TOK_EQUALS, 95),
    KIND(Minus, TOK_MINUS, 96),
    KIND(Plus, TOK_PLUS, 97),
    KIND(Asterisk, TOK_ASTERISK, 98),
    KIND(Caret, TOK_CARET, 99),
    KIND(Tilde, TOK_TILDE, 100),
    KIND(Grave, TOK_GRAVE, 101),
    KIND(Backslash, TOK_BACKSLASH, 102),
    KIND(Slash, TOK_SLASH, 103),
    KIND(Comma, TOK_COMMA, 104),
    KIND(Semicolon, TOK_SEMICOLON, 105),
    KIND(Pipe, TOK_PIPE, 106),
    KIND(Ampersand, TOK_AMPERSAND, 107),
    KIND(Newline, TOK_NEWLINE, 108),
    KIND(AssignAdd, TOK_ASSIGN_ADD, 109),
    KIND(AssignSubtract, TOK_ASSIGN_SUBTRACT, 110),
    KIND(AssignDivide, TOK_ASSIGN_DIVIDE, 111),
    KIND(AssignMultiply, TOK_ASSIGN_MULTIPLY, 112),
    KIND(AssignPower, TOK_ASSIGN_POWER, 113),
    KIND(AssignShl, TOK_ASSIGN_SHL, 114),
    KIND(AssignShr, TOK_ASSIGN_SHR, 115),
    KIND(AssignSar, TOK_ASSIGN_SAR, 116),
    KIND(AssignMod, TOK_ASSIGN_MOD, 117),
    KIND(AssignXor, TOK_ASSIGN_XOR, 118),
    KIND(AssignAnd, TOK_ASSIGN_AND, 119),
    KIND(AssignOr, TOK_ASSIGN_OR, 120),
    KIND(AssignAuto, TOK_ASSIGN_AUTO, 121),
    KIND(DoubleMinus, TOK_DOUBLEMINUS, 122),
    KIND(DoublePlus, TOK_DOUBLEPLUS, 123),
    KIND(NumberLit, TOK_NUMBER_LIT, 124),
    KIND(HexLit, TOK_HEX_LIT, 125),
    KIND(BinLit, TOK_BIN_LIT, 126),
    KIND(StringLit, TOK_STRING_LIT, 127),
    KIND(LineComment, TOK_LINE_COMMENT, 128),
    KIND(BlockComment, TOK_BLOCK_COMMENT, 129),
    KIND(Eof, TOK_EOF, 130),
    KIND(TrueKw, TOK_TRUE_KW, 131),
    KIND(FalseKw, TOK_FALSE_KW, 132),
    KIND(TryKw, TOK_TRY_KW, 133),
    KIND(CatchKw, TOK_CATCH_KW, 134),
    KIND(FinallyKw, TOK_FINALLY_KW, 135),
    KIND(EndTryKw, TOK_ENDTRY_KW, 136),
};
#undef KIND

TEST(TokenKinds, ConstantsHaveTheirNumbersAndNames) {
    // A kind added to the enum and its count but not to the table stops the test here, before the
    // rows are compared.
    ASSERT_EQ(std::size(kKindCases), kTokenKindCount);
    for (const KindCase& c : kKindCases) {
        EXPECT_EQ(KindIndex(c.kind), c.number) << c.name;
        EXPECT_EQ(T::KindConstantName(c.kind), c.name);
    }
    // TOK_LAST is the number of Eof and TOK_COUNT is one more, which is already the number of
    // TrueKw. The six kinds 131 to 136 therefore lie outside TOK_COUNT; a table indexed by kind
    // needs kTokenKindCount, 137, to hold them all.
    EXPECT_EQ(T::TOK_LAST, 130);
    EXPECT_EQ(T::TOK_COUNT, 131);
    EXPECT_EQ(T::TOK_COUNT, KindIndex(TokenKind::TrueKw));
}

TEST(TokenKinds, DisplayNames) {
    // Plain ints rather than TokenKind, so that -1 and 137, the numbers just outside the range 0
    // to 136, can stand in the same list. KindName must answer both with the name of Invalid.
    const std::pair<int, const char*> cases[] = {
        {KindIndex(TokenKind::Invalid), "INVALID"},
        {KindIndex(TokenKind::Id), "Identifier"},
        {KindIndex(TokenKind::EndFunctionKw), "End Function"},
        {KindIndex(TokenKind::NoDebugKw), "No Debug"},
        {KindIndex(TokenKind::VarPtrKw), "VarPtr"},
        {KindIndex(TokenKind::ElseIfKw), "Else If"},
        {KindIndex(TokenKind::Grave), "`"},
        {KindIndex(TokenKind::Backslash), "\\"},
        {KindIndex(TokenKind::Pipe), "|"},
        {KindIndex(TokenKind::Newline), "\\n"},
        {KindIndex(TokenKind::AssignShl), ":Shl"},
        {KindIndex(TokenKind::AssignOr), ":|"},
        {KindIndex(TokenKind::NumberLit), "Number Literal"},
        {KindIndex(TokenKind::BlockComment), "Block Comment"},
        {KindIndex(TokenKind::Eof), "<EOF>"},
        {KindIndex(TokenKind::EndTryKw), "End Try"},
        {-1, "INVALID"},
        {137, "INVALID"},
    };
    for (const auto& [kind, name] : cases)
        EXPECT_EQ(T::KindName(TokenKind(kind)), name) << kind;
    // Out of range the two lookups differ: KindName falls back to INVALID, but KindConstantName
    // gives an empty text.
    EXPECT_EQ(T::KindConstantName(TokenKind(137)), "");
}

TEST(TToken, NewTokenIsEmpty) {
    TToken token;
    EXPECT_EQ(token.kind, TokenKind::Invalid);
    EXPECT_EQ(token._from(), nullptr);
    EXPECT_EQ(token._to(), nullptr);
    EXPECT_EQ(token.line, 0);
    EXPECT_EQ(token.column, 0);
    // Without pointers the text falls back to the display name of the kind.
    EXPECT_EQ(token.ToString(), "INVALID");
}

// Invalid, Newline and Eof give their display name whatever the pointers are. Another kind gives
// the bytes between its pointers, or its display name if either pointer is null.
TEST(TToken, TextFollowsKindAndPositions) {
    // Local takes offsets 0 to 4, the space 5, abc 6 to 8 and the line feed 9. The end pointer is
    // one past the last byte, so abc is buffer + 6 to buffer + 9.
    const char buffer[] = "Local abc\n";
    struct Case {
        TokenKind kind;
        const char* from;
        const char* to;
        const char* text;
    };
    const Case cases[] = {
        {TokenKind::Invalid, buffer, buffer + 5, "INVALID"},
        {TokenKind::LocalKw, buffer, buffer + 5, "Local"},
        {TokenKind::Id, buffer + 6, buffer + 9, "abc"},
        {TokenKind::Newline, buffer + 9, buffer + 10, "\\n"},  // never the line feed itself
        {TokenKind::Eof, nullptr, nullptr, "<EOF>"},
        {TokenKind::Eof, buffer, buffer + 3, "<EOF>"},
        {TokenKind::Id, nullptr, buffer + 3, "Identifier"},
        {TokenKind::Id, buffer, nullptr, "Identifier"},
        {TokenKind::BlockComment, buffer + 4, buffer + 3, ""},  // end before start reads nothing
        {TokenKind::BlockComment, buffer + 4, buffer + 4, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(T::TextOf(c.kind, c.from, c.to), c.text) << T::KindConstantName(c.kind);
        // The static TextOf and a token built from the same parts must agree, under both spellings
        // of the method. The line and column have no part in the text.
        TToken token(c.kind, c.from, c.to, 1, 1);
        EXPECT_EQ(token.ToString(), c.text);
        EXPECT_EQ(token.toString(), c.text);
    }
}

TEST(TToken, TextKeepsEveryByte) {
    // The explicit length keeps the zero byte in the middle and what follows it. Text read as a C
    // string would end after two bytes, the quote and \xE9.
    const std::string buffer("\"\xE9\x00\xFF\"", 5);
    TToken token(TokenKind::StringLit, buffer.data(), buffer.data() + 5, 1, 1);
    EXPECT_EQ(token.ToString(), buffer);
}

// A token's text is its place in the buffer, never a copy of its own.
TEST(TToken, TextIsAViewIntoTheBuffer) {
    const char buffer[] = "abc";
    TToken token(TokenKind::Id, buffer, buffer + 3, 1, 1);
    // Compares addresses, not contents: a copy with equal letters would fail. The size 3 leaves
    // out the array's terminating zero.
    EXPECT_EQ(token.ToString().data(), buffer);
    EXPECT_EQ(token.ToString().size(), 3u);
}

TEST(TToken, PositionString) {
    // Line first, then column. The position does not depend on the text, so null pointers do here.
    EXPECT_EQ(TToken(TokenKind::Id, nullptr, nullptr, 12, 5).PositionString(), "[12:5]");
    EXPECT_EQ(TToken(TokenKind::Id, nullptr, nullptr, 1, 1).PositionString(), "[1:1]");
    EXPECT_EQ(TToken().PositionString(), "[0:0]");
}

TEST(TToken, CompareOrdersTextsAsUnsignedBytes) {
    auto make = [](const char* text) {
        // The end is set before the terminating zero. The token points into a string literal,
        // which lives as long as the program, so it stays valid after the lambda returns.
        return TToken(TokenKind::Id, text, text + std::char_traits<char>::length(text), 1, 1);
    };
    EXPECT_EQ(make("abc").Compare(make("abc")), 0);
    EXPECT_LT(make("abc").Compare(make("abd")), 0);
    // The first differing byte decides before length does, so the shorter b comes after abc.
    // Length counts only when one text is the start of the other, as with ab and abc below.
    EXPECT_GT(make("b").Compare(make("abc")), 0);
    EXPECT_LT(make("ab").Compare(make("abc")), 0);
    // As unsigned bytes \xE9 is 233 and z is 122. With a signed char the first would be -23 and
    // the order would turn round.
    EXPECT_GT(make("\xE9").Compare(make("z")), 0);
    EXPECT_LT(make("End").Compare(make("end")), 0);  // letter case counts
    EXPECT_EQ(make("x").compare(make("x")), 0);
}

}  // namespace
