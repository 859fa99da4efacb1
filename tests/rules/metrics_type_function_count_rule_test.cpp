/*
 * Checks the member count rule when it is set to count Function keywords: a type is reported once
 * it holds more functions than the limit, while its methods and any functions outside a type do
 * not add to the count.
 */
#include "rules/metrics_type_member_count_rule.h"

#include "lexer/t_token.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rule_harness.h"

namespace {

// A type with `functions` functions and as many methods again, which this rule leaves alone.
std::string typeWithFunctions(int functions) {
    // Equal numbers of methods make a mix-up visible: with 16 functions, counting both kinds would
    // give 32 in the message.
    std::string text = "Type TFoo\n";
    for (int i = 0; i < functions; ++i) {
        const std::string n = std::to_string(i);
        text += "\tFunction f" + n + ":Int(x:Int)\n\t\tReturn x * " + n + "\n";
        text += i % 2 ? "\tEndFunction\n" : "\tEnd Function\n";
        text += "\tMethod m" + n + "()\n\tEnd Method\n";
    }
    return text + "End Type\n";
}

TEST(TypeFunctionCountRuleTest, CountsFunctionKeywordsOnly) {
    struct Case {
        int functions;
        int limit;
        std::vector<Found> expected;
    };
    const Case cases[] = {
        {15, 15, {}},
        {16, 15, {{1, 1, 0, "Type TFoo has too many functions. [16/15]", ""}}},
        {4, 3, {{1, 1, 0, "Type TFoo has too many functions. [4/3]", ""}}},
    };
    for (const Case& c : cases) {
        Metrics_TypeMemberCountRule rule(TokenKind::FunctionKw);
        rule.maxMemberCount = c.limit;
        EXPECT_EQ(runRule(typeWithFunctions(c.functions), rule), c.expected) << c.functions;
    }
}

TEST(TypeFunctionCountRuleTest, FunctionsOutsideTypesAreNotCounted) {
    Metrics_TypeMemberCountRule rule(TokenKind::FunctionKw);
    // With a limit of 0 a single counted function would be reported, so the empty result shows
    // that neither main before the type nor other after it is counted.
    rule.maxMemberCount = 0;
    const char* source =
        "Function main()\nEnd Function\n"
        "Type TEmpty\n\tMethod m()\n\tEnd Method\nEnd Type\n"
        "Function other()\nEnd Function\n";
    EXPECT_TRUE(runRule(source, rule).empty());
}

}  // namespace
