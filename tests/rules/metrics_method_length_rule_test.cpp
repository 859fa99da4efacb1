/*
 * Checks which methods the length rule reports and the line count it gives each. The fixed cases
 * assemble source text with bodyLines and method, run the rule over it and compare the findings
 * with ones built by tooLong. The random test takes its expectation from walkFromEveryMethod
 * instead, a plain walk over the lexer's tokens that starts again at each Method. That walk is
 * quadratic when methods stay open, so the last test uses counts worked out by hand for its large
 * input.
 */
#include "rules/metrics_method_length_rule.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "lexer/t_lexer.h"
#include "lexer/t_token.h"
#include "rule_harness.h"

namespace {

// `count` body lines in the shapes real code has: assignments, compound assignments, one-line
// Ifs, block Ifs closed in every spelling and line continuations.
std::string bodyLines(int count) {
    // The `..` line and the string that continues it are separate entries and count as two lines,
    // so the expected counts equal the number of entries appended.
    const char* shapes[] = {
        "\t\tx :+ 1\n",   "\t\tIf x > 10 Then x = 0 Else x = x + 1\n",
        "\t\tIf y < 0\n", "\t\t\ty = -y\n",
        "\t\tEndIf\n",    "\t\tname$ = \"a\" + ..\n",
        "\t\t\t\"b\"\n",  "\t\tIf x = y\n",
        "\t\tEnd If\n",   "\t\tIf x Then y = 1\n",
        "\t\tendif\n",
    };
    std::string text;
    // The eleven shapes repeat, so a body may stop inside a block: 36 is 3 * 11 + 3 and ends on
    // the open `If y < 0`. The expected counts hold all the same, since an unclosed If does not
    // affect them.
    for (int i = 0; i < count; ++i)
        text += shapes[i % std::size(shapes)];
    return text;
}

std::string method(const std::string& body) {
    return "Type TFoo\n\tMethod update()\n" + body + "\tEnd Method\nEnd Type\n";
}

// The mark length of 0 and the empty source line are part of the expected finding, as the rule
// marks no stretch of text. The default of 35 is the limit expected from a rule whose maxLineCount
// was not set.
Found tooLong(int line, int column, const char* name, int lines, int limit = 35) {
    return {line, column, 0,
            std::string("Method `") + name + "` has too many lines. [" + std::to_string(lines) +
                "/" + std::to_string(limit) + "]",
            ""};
}

TEST(MethodLengthRuleTest, CountsNonBlankBodyLines) {
    const RuleCase cases[] = {
        {"35 lines", method(bodyLines(35)), {}},
        {"36 lines", method(bodyLines(36)), {tooLong(2, 2, "update", 36)}},
        {"blank lines do not count", method(bodyLines(20) + "\n\n\t\t\n" + bodyLines(15)), {}},
        {"a comment line counts",
         method(bodyLines(20) + "\t\t' why we do this\n" + bodyLines(15)),
         {tooLong(2, 2, "update", 36)}},
        {"a Rem block counts as one line",
         method(bodyLines(34) + "\t\tRem\n\t\tnotes\n\t\tmore notes\n\t\tEnd Rem\n"),
         {}},
        {"a Rem block on top of 35 lines",
         method(bodyLines(35) + "\t\tRem\n\t\tnotes\n\t\tEndRem\n"),
         {tooLong(2, 2, "update", 36)}},
        {"the constructor is named New",
         "Type TFoo\nMethod New()\n" + bodyLines(40) + "EndMethod\nEndType\n",
         {tooLong(2, 1, "New", 40)}},
    };
    ExpectRuleCases<Metrics_MethodLengthRule>(cases);
}

TEST(MethodLengthRuleTest, AnAbstractMethodRunsOnToTheNextEndMethod) {
    // draw has no body of its own; its count runs through the update line and update's body.
    const std::string source = "Type TFoo Abstract\n\tMethod draw() Abstract\n\tMethod update()\n" +
                               bodyLines(36) + "\tEnd Method\nEnd Type\n";
    Metrics_MethodLengthRule rule;
    // After draw come its own line end, that of the update line and 36 body ones: 38, less the
    // first, gives 37. For update the sum is 37 - 1 = 36.
    EXPECT_EQ(runRule(source, rule),
              (std::vector<Found>{tooLong(2, 2, "draw", 37), tooLong(3, 2, "update", 36)}));
}

TEST(MethodLengthRuleTest, OwnLimitIsUsed) {
    Metrics_MethodLengthRule rule;
    rule.maxLineCount = 2;
    // A count equal to the limit passes; the first line beyond it is reported.
    EXPECT_TRUE(runRule(method(bodyLines(2)), rule).empty());
    EXPECT_EQ(runRule(method(bodyLines(3)), rule),
              (std::vector<Found>{tooLong(2, 2, "update", 3, 2)}));
}

// The walk as the rule describes it, from every Method to the first End Method after it.
std::vector<Found> walkFromEveryMethod(const std::string& source, int limit) {
    TLexer lexer;
    lexer.InitWithSource(source);
    lexer.Run();
    std::vector<Found> found;
    // The last token is left out because the name in the message is read from the token after
    // Method.
    for (int index = 0; index + 1 < lexer.NumTokens(); ++index) {
        const TokenRef token = lexer.GetToken(index);
        if (token->kind != TokenKind::MethodKw) continue;
        int count = 0;
        TokenKind previousKind = token->kind;
        // Another Method does not stop the walk, only an End Method or the end of the tokens does,
        // so the spans of unclosed methods overlap.
        for (int i = index; i < lexer.NumTokens(); ++i) {
            const TokenKind kind = lexer.GetToken(i)->kind;
            if (kind == TokenKind::EndMethodKw) break;
            // A run of line ends counts once, which is how blank lines drop out.
            if (kind == TokenKind::Newline && previousKind != TokenKind::Newline) ++count;
            previousKind = kind;
        }
        // The first line end counted closes the Method line itself, so it is taken off. A Method
        // directly followed by End Method gives -1 and is not reported.
        if (count - 1 > limit)
            found.push_back(tooLong(token->line, token->column,
                                    std::string(lexer.GetToken(index + 1)->ToString()).c_str(),
                                    count - 1, limit));
    }
    return found;
}

TEST(MethodLengthRuleTest, ReportsWhatAWalkFromEveryMethodFinds) {
    // Random mixes of closed, unclosed and abstract methods, one rule over many files in turn.
    const char* fragments[] = {
        "Method m()\n",      "Method n() Abstract\n", "\tx = 1\n",   "\n",
        "\t' note\n",        "End Method\n",          "EndMethod\n", "Method",
        "\tx :+ 1 ; y = 2\n"};
    // The fixed seed makes each run draw the same engine values. The bare "Method" fragment has no
    // line feed and joins what follows: before "\tx = 1\n" it opens a method named x.
    std::mt19937 random(7);
    std::uniform_int_distribution<size_t> pick(0, std::size(fragments) - 1);
    Metrics_MethodLengthRule rule;
    rule.maxLineCount = 3;
    for (int round = 0; round < 300; ++round) {
        std::string source;
        for (int n = 0; n < 40; ++n)
            source += fragments[pick(random)];
        EXPECT_EQ(runRule(source, rule), walkFromEveryMethod(source, 3)) << source;
    }
}

TEST(MethodLengthRuleTest, MethodsThatNeverCloseAreMeasuredInOnePass) {
    // Measured from every Method to the end of the file, 200000 open methods would take hours;
    // the test's time limit catches that.
    std::string source;
    for (int i = 0; i < 200000; ++i)
        source += "Method m()\n";
    Metrics_MethodLengthRule rule;
    rule.maxLineCount = 2147483647;
    EXPECT_EQ(runRule(source, rule), std::vector<Found>{});
    // The first method has 200000 line ends from its keyword on, so its count is 199999. The
    // second has 199998, which only equals the limit, so exactly one finding is left.
    rule.maxLineCount = 199998;
    EXPECT_EQ(runRule(source, rule), std::vector<Found>{tooLong(1, 1, "m", 199999, 199998)});
}

}  // namespace
