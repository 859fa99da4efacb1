#include "rules/metrics_method_length_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rule_harness.h"

namespace {

// `count` body lines in the shapes real code has: assignments, compound assignments, one-line
// Ifs, block Ifs closed in every spelling and line continuations.
std::string bodyLines(int count) {
    const char* shapes[] = {
        "\t\tx :+ 1\n",   "\t\tIf x > 10 Then x = 0 Else x = x + 1\n",
        "\t\tIf y < 0\n", "\t\t\ty = -y\n",
        "\t\tEndIf\n",    "\t\tname$ = \"a\" + ..\n",
        "\t\t\t\"b\"\n",  "\t\tIf x = y\n",
        "\t\tEnd If\n",   "\t\tIf x Then y = 1\n",
        "\t\tendif\n",
    };
    std::string text;
    for (int i = 0; i < count; ++i)
        text += shapes[i % std::size(shapes)];
    return text;
}

std::string method(const std::string& body) {
    return "Type TFoo\n\tMethod update()\n" + body + "\tEnd Method\nEnd Type\n";
}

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
    EXPECT_EQ(runRule(source, rule),
              (std::vector<Found>{tooLong(2, 2, "draw", 37), tooLong(3, 2, "update", 36)}));
}

TEST(MethodLengthRuleTest, OwnLimitIsUsed) {
    Metrics_MethodLengthRule rule;
    rule.maxLineCount = 2;
    EXPECT_TRUE(runRule(method(bodyLines(2)), rule).empty());
    EXPECT_EQ(runRule(method(bodyLines(3)), rule),
              (std::vector<Found>{tooLong(2, 2, "update", 3, 2)}));
}

}  // namespace
