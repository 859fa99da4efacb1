/*
 * Checks the path from source text to token list in TLexer: InitWithSource takes the text, Run
 * scans it, and NumTokens, GetToken, KindOf and ForEachKind read the result. That order matters,
 * since there are no tokens before Run, and a new InitWithSource discards the previous outcome. A
 * successful scan ends with an end-of-file token, while a failed one keeps the tokens before the
 * error and leaves the message in GetError. Several tests compare a whole token list at once
 * through the text that lextest::Render makes of it.
 */
#include "lexer/t_lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "lex_test_support.h"

namespace {

using T = TToken;

// Even an empty text gives one token. The end-of-file token has no place in the text, so its
// pointers are null and its line and column are 0, although real positions start at 1.
TEST(TLexer, EmptySource) {
    TLexer lexer;
    EXPECT_TRUE(lexer.InitWithSource("").Run());
    ASSERT_EQ(lexer.NumTokens(), 1);
    const TokenRef eof = lexer.GetToken(0);
    ASSERT_NE(eof, nullptr);
    EXPECT_EQ(eof->kind, TokenKind::Eof);
    EXPECT_EQ(eof->ToString(), "<EOF>");
    EXPECT_EQ(eof->_from(), nullptr);
    EXPECT_EQ(eof->_to(), nullptr);
    EXPECT_EQ(eof->line, 0);
    EXPECT_EQ(eof->column, 0);
    EXPECT_EQ(lexer.GetError(), "");
}

TEST(TLexer, TokensOfALine) {
    TLexer lexer;
    ASSERT_TRUE(lexer.InitWithSource("Local a\n").Run());
    // With true as its second argument Render adds @line:column to each token. Local fills columns
    // 1 to 5, so a is at 1:7 and the line feed at 1:8.
    EXPECT_EQ(lextest::Render(lexer, true),
              "LOCAL_KW\"Local\"@1:1 ID\"a\"@1:7 NEWLINE@1:8 EOF@0:0");
    EXPECT_EQ(lexer.GetToken(2)->ToString(), "\\n");  // backslash and n, not a line feed
    EXPECT_EQ(lexer.GetToken(3)->ToString(), "<EOF>");
}

TEST(TLexer, TokensPointIntoItsOwnCopyOfTheText) {
    std::string source = "Type TFoo";
    TLexer lexer;
    lexer.InitWithSource(source);
    source = "Rem XXXXXX";  // the lexer keeps its own bytes
    ASSERT_TRUE(lexer.Run());
    EXPECT_EQ(lexer._length, 9);
    const TokenRef name = lexer.GetToken(1);
    // Type and the space take offsets 0 to 4, so TFoo runs from 5 up to but not including 9, the
    // length of the text, where a zero byte follows.
    EXPECT_EQ(name->_from(), lexer._cstr_source.get() + 5);
    EXPECT_EQ(name->_to(), lexer._cstr_source.get() + 9);
    EXPECT_EQ(lexer._cstr_source[9], '\0');
    EXPECT_EQ(name->ToString(), "TFoo");
}

TEST(TLexer, FailedScanKeepsTheTokensBeforeTheError) {
    TLexer lexer;
    EXPECT_FALSE(lexer.InitWithSource("Local a\nb = \"x\n").Run());
    EXPECT_EQ(lexer.GetError(), "[2:5] String literal does not terminate before newline or EOF\n");
    EXPECT_EQ(lextest::Render(lexer), "LOCAL_KW\"Local\" ID\"a\" NEWLINE ID\"b\" EQUALS\"=\"");
    EXPECT_EQ(lexer.NumTokens(), 5);
    EXPECT_EQ(lexer.GetToken(5), nullptr);  // no end-of-file token after an error

    // The compounds before the error are joined, so an End Type there still closes its Type.
    struct Case {
        const char* source;
        const char* tokens;
        const char* error;
    };
    const Case cases[] = {
        {"a:+b End If \x02", "ID\"a\" ASSIGN_ADD\":+\" ID\"b\" ENDIF_KW\"End If\"",
         "[1:13] Invalid token: \x02:2\n"},
        {"Type TA\nEnd Type\nx = \"",
         "TYPE_KW\"Type\" ID\"TA\" NEWLINE ENDTYPE_KW\"End Type\" NEWLINE "
         "ID\"x\" EQUALS\"=\"",
         "[3:5] String literal does not terminate before newline or EOF\n"},
        // A compound whose second part would come after the error stays a single token.
        {"End \x01", "END_KW\"End\"", "[1:5] Invalid token: \x01:1\n"},
    };
    for (const Case& c : cases) {
        TLexer joined;
        EXPECT_FALSE(joined.InitWithSource(c.source).Run()) << c.source;
        EXPECT_EQ(lextest::Render(joined), c.tokens) << c.source;
        EXPECT_EQ(joined.GetError(), c.error) << c.source;
    }
}

TEST(TLexer, TokensAreTheScannersOwnRecords) {
    TLexer lexer;
    ASSERT_TRUE(lexer.InitWithSource("x = 1 ' one\ny :+ 2\n").Run());
    const int before = lexer.NumTokens();
    ASSERT_NE(lexer.GetToken(0), nullptr);
    EXPECT_TRUE(lexer._tokens.empty());  // nothing copied
    EXPECT_EQ(lexer.NumTokens(), before);
    // Counts x, =, 1, the comment, the newline, y, :+, 2, the newline and the end of file: a
    // comment is a token too, and :+ is a single one.
    EXPECT_EQ(before, 10);
    for (int i = 0; i < before; ++i) {
        EXPECT_EQ(lexer.GetToken(i)->_from(), lexer._lexer->token(i)._from());
        EXPECT_EQ(lexer.KindOf(i), lexer.GetToken(i)->kind);
        EXPECT_NE(lexer.GetToken(i)->ToString(), "");
    }
}

// The walk reads the scanner's records a block at a time: every token once, in order, across
// the blocks' edges, and the hand-filled tokens when there are any.
TEST(TLexer, ForEachKindVisitsEveryTokenInOrder) {
    // 70000 pieces of two tokens give 140000, and the end of file makes it 140001.
    std::string text;
    for (int i = 0; i < 70000; ++i)
        text += i % 3 ? "a," : "1\n";  // two tokens a piece: a second block of records
    for (const std::string& source : {std::string(), std::string("x"), text}) {
        TLexer lexer;
        ASSERT_TRUE(lexer.InitWithSource(source).Run());
        // Both the index expected next and the count so far. A failed ASSERT inside the lambda
        // leaves just the lambda, so the walk itself goes on.
        int next = 0;
        lexer.ForEachKind([&](int index, TokenKind kind) {
            ASSERT_EQ(index, next) << source.size();
            EXPECT_EQ(kind, lexer.KindOf(index)) << index;
            ++next;
        });
        EXPECT_EQ(next, lexer.NumTokens()) << source.size();
    }
    // No source and no Run here: the walk takes its tokens straight from _tokens when that list is
    // filled.
    TLexer byHand;
    byHand._tokens = {TToken(TokenKind::Id, nullptr, nullptr, 1, 1),
                      TToken(TokenKind::Comma, nullptr, nullptr, 1, 2)};
    std::vector<TokenKind> kinds;
    byHand.ForEachKind([&](int, TokenKind kind) { kinds.push_back(kind); });
    EXPECT_EQ(kinds, (std::vector<TokenKind>{TokenKind::Id, TokenKind::Comma}));
}

TEST(TLexer, GetTokenOutsideTheListIsNull) {
    TLexer lexer;
    EXPECT_EQ(lexer.GetToken(0), nullptr);  // not even initialised
    EXPECT_EQ(lexer.NumTokens(), 0);
    lexer.InitWithSource("a b");
    EXPECT_EQ(lexer.GetToken(0), nullptr);  // not yet run
    EXPECT_EQ(lexer.NumTokens(), 0);
    ASSERT_TRUE(lexer.Run());
    // The tokens a, b and end of file have indices 0 to 2, so 3 is the first one past the end.
    for (int index : {-1, 3, 4, 1 << 30}) {
        EXPECT_EQ(lexer.GetToken(index), nullptr) << index;
        EXPECT_EQ(lexer.KindOf(index), TokenKind::Invalid) << index;
    }
    ASSERT_NE(lexer.GetToken(2), nullptr);
    EXPECT_EQ(lexer.GetToken(2)->kind, TokenKind::Eof);
}

TEST(TLexer, RunWithoutSourceFailsQuietly) {
    TLexer lexer;
    EXPECT_FALSE(lexer.Run());
    // The run counts as done though nothing was scanned, and the message stays empty, so the
    // returned false, not GetError, tells of the failure.
    EXPECT_EQ(lexer._run, 1);
    EXPECT_EQ(lexer.GetError(), "");
    EXPECT_EQ(lexer.NumTokens(), 0);
}

TEST(TLexer, RunningTwiceKeepsTheResult) {
    TLexer lexer;
    lexer.InitWithSource("a\n");
    EXPECT_EQ(lexer._run, 0);
    ASSERT_TRUE(lexer.Run());
    EXPECT_EQ(lexer._run, 1);
    EXPECT_TRUE(lexer.Run());
    EXPECT_EQ(lexer.NumTokens(), 3);

    TLexer failing;
    failing.InitWithSource("\"");
    EXPECT_FALSE(failing.Run());
    const std::string error = failing.GetError();
    // A second Run must give the first result again and must not add the message twice.
    EXPECT_FALSE(failing.Run());
    EXPECT_EQ(failing.GetError(), error);
}

TEST(TLexer, InitialisingAgainStartsOver) {
    TLexer lexer;
    ASSERT_FALSE(lexer.InitWithSource("\"open").Run());
    ASSERT_NE(lexer.GetError(), "");
    ASSERT_TRUE(lexer.InitWithSource("x").Run());
    EXPECT_EQ(lexer.GetError(), "");
    EXPECT_EQ(lextest::Render(lexer), "ID\"x\" EOF");
}

TEST(TLexer, AZeroCharacterEndsTheInput) {
    TLexer lexer;
    // The length 5 is passed because a string built from the bare literal would stop at the zero
    // byte. _length still counts all five bytes, though the scan ends after a, and does so with
    // success.
    ASSERT_TRUE(lexer.InitWithSource(std::string("a\0b c", 5)).Run());
    EXPECT_EQ(lexer._length, 5);
    EXPECT_EQ(lextest::Render(lexer), "ID\"a\" EOF");
}

TEST(TLexer, MovingKeepsTokensValid) {
    TLexer first;
    ASSERT_TRUE(first.InitWithSource("Function Go()").Run());
    const TokenRef go = first.GetToken(1);
    TLexer second = std::move(first);
    // The token was fetched before the move and is compared after it: the text must stay at the
    // same address, or the pointers in go would dangle.
    EXPECT_EQ(second.GetToken(1)->_from(), go->_from());
    EXPECT_EQ(TToken::TextOf(go->kind, go->_from(), go->_to()), "Go");
    EXPECT_EQ(second.NumTokens(), 5);
}

}  // namespace
