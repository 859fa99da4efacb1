// Spans and counts read on demand give what a walk of the whole token list gives, whichever order
// the questions come in.
#include "rules/token_spans.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "lexer/t_lexer.h"

namespace {

// The answers by walking every token, as the definitions say.
int closingByWalk(const TLexer& lexer, TokenKind closing, int index) {
    for (int i = std::max(index, 0); i < lexer.NumTokens(); ++i)
        if (lexer.KindOf(i) == closing) return i;
    return lexer.NumTokens();
}

int countByWalk(const TLexer& lexer, TokenSpans::Counted counted, int from, int to) {
    int count = 0;
    for (int i = std::max(from, 0); i < std::min(to, lexer.NumTokens()); ++i)
        if (lexer.KindOf(i) == counted.kind &&
            !(counted.once && i > 0 && lexer.KindOf(i - 1) == counted.kind))
            ++count;
    return count;
}

TEST(TokenSpansTest, AnswersAsAWalkOfEveryTokenInAnyOrderOfQuestions) {
    // Types and methods that close, that never close and that nest, blank lines and comments.
    const char* const pieces[] = {"Type T\n",     "End Type\n",     "Method m()\n",
                                  "End Method\n", "Function f()\n", "x = 1\n",
                                  "\n",           "' note\n",       "EndType\n"};
    std::mt19937 random(25);
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const int count = int(random() % 40);
        for (int i = 0; i < count; ++i)
            text += pieces[random() % std::size(pieces)];
        TLexer lexer;
        lexer.InitWithSource(text);
        ASSERT_TRUE(lexer.Run()) << text;
        const int tokens = lexer.NumTokens();
        const struct {
            TokenKind closing;
            TokenSpans::Counted counted;
        } setups[] = {{TokenKind::EndTypeKw, {.kind = TokenKind::MethodKw}},
                      {TokenKind::EndMethodKw, {.kind = TokenKind::Newline, .once = true}}};
        for (const auto& setup : setups) {
            TokenSpans spans;
            spans.prepare(lexer, setup.closing, setup.counted);
            // Mostly in token order, as a rule asks, now and then back or out of range.
            int index = -2;
            for (int question = 0; question < 30; ++question) {
                index = random() % 5 == 0 ? int(random() % (tokens + 4)) - 2
                                          : index + int(random() % 6);
                spans.prepare(lexer, setup.closing, setup.counted);
                const int closing = spans.closingAt(index);
                ASSERT_EQ(closing, closingByWalk(lexer, setup.closing, index)) << text << index;
                ASSERT_EQ(spans.countBetween(index, closing),
                          countByWalk(lexer, setup.counted, index, closing))
                    << text << index;
                const int to = index + int(random() % 8) - 2;
                ASSERT_EQ(spans.countBetween(index, to),
                          countByWalk(lexer, setup.counted, index, to))
                    << text << index << " " << to;
            }
        }
    }
}

}  // namespace
