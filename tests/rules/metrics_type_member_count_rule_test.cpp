// The walk shared by the member-count rules, seen through the methods rule: where counting stops,
// and that the limit comes from the concrete rule's own field at every check.
#include "rules/metrics_type_member_count_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lexer/t_token.h"
#include "rule_harness.h"
#include "rules/metrics_type_methods_count_rule.h"

namespace {

// `count` one-line methods, alternating between a body and an abstract declaration.
std::string methods(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i % 2 == 0)
            text += "\tMethod m" + std::to_string(i) + "%()\n\t\tReturn " + std::to_string(i) +
                    "\n\tEnd Method\n";
        else
            text += "\tMethod a" + std::to_string(i) + "() Abstract\n";
    }
    return text;
}

std::string tooMany(const char* type, int count, int limit) {
    return std::string("Type ") + type + " has too many methods. [" + std::to_string(count) + "/" +
           std::to_string(limit) + "]";
}

TEST(TypeMemberCountRuleTest, CountingStopsAtTheFirstJoinedEndType) {
    const RuleCase cases[] = {
        {"each type counted on its own",
         "Type TA\n" + methods(10) + "EndType\nType TB\n" + methods(10) + "End Type\n",
         {}},
        {"End Type with two blanks is not an end: TA runs on into TB",
         "Type TA\n" + methods(10) + "End  Type\nType TB\n" + methods(10) + "end type\n",
         {{1, 1, 0, tooMany("TA", 20, 15), ""}}},
        {"without an End Type the count runs to the end of the tokens",
         "Type TOpen Extends TBase\n" + methods(16),
         {{1, 1, 0, tooMany("TOpen", 16, 15), ""}}},
    };
    ExpectRuleCases<Metrics_TypeMethodsCountRule>(cases);
}

TEST(TypeMemberCountRuleTest, TheConcreteLimitWinsOverTheSharedField) {
    Metrics_TypeMethodsCountRule rule;
    rule.maxMethodCount = 3;
    rule.maxMemberCount = 100;  // overwritten before every check
    const std::string source = "Type TFoo\n" + methods(4) + "End Type\n";
    EXPECT_EQ(runRule(source, rule), (std::vector<Found>{{1, 1, 0, tooMany("TFoo", 4, 3), ""}}));
    EXPECT_EQ(rule.maxMemberCount, 3);
    EXPECT_EQ(rule.memberType, TToken::TOK_METHOD_KW);
    EXPECT_EQ(rule.memberTypeName, "method");
}

}  // namespace
