/*
 * Checks the member count rule when it is set to count Method keywords. The source comes from
 * typeWithMethods, which mixes method shapes with functions and fields, and the tests compare the
 * findings at and just past the default limit and a limit of their own. A last case fixes where
 * the finding is placed.
 */
#include <gtest/gtest.h>
#include "rules/metrics_type_member_count_rule.h"

#include <string>
#include <vector>

#include "rule_harness.h"

namespace {

// A type declaring `count` methods of the kinds real code mixes: a constructor, methods with
// bodies closed in every spelling, abstract declarations, private ones; plus functions and
// fields, which this rule does not count.
std::string typeWithMethods(int count) {
    std::string text = "SuperStrict\n\nType TFoo Abstract\n\tField a:Int, b:Int\n";
    text += "\tFunction Create:TFoo()\n\t\tReturn Null\n\tEnd Function\n";
    const char* endings[] = {"End Method", "EndMethod", "endmethod"};
    // The shape follows i % 4 and the closing spelling i % 3, so the pairings vary: method 2 is
    // private and closed by endmethod, method 6 is private and closed by End Method.
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        if (i == 0) {
            text += "\tMethod New()\n\t\ta = 1\n\tEnd Method\n";
        } else if (i % 4 == 1) {
            text += "\tMethod draw" + n + "() Abstract\n";
        } else if (i % 4 == 2) {
            text += "Private\n\tMethod _hidden" + n +
                    "$(x%)\n\t\tIf x Then Return \"a\" Else Return \"b\"\n";
            text += std::string("\t") + endings[i % 3] + "\nPublic\n";
        } else {
            text += "\tMethod step" + n + "()\n\t\tIf a > 0\n\t\t\ta :- 1\n\t\tEndIf\n";
            text += std::string("\t") + endings[i % 3] + "\n";
        }
    }
    return text + "\tFunction Destroy()\n\tEnd Function\nEndType\n";
}

TEST(TypeMethodsCountRuleTest, LimitOfFifteen) {
    struct Case {
        int methods;
        std::vector<Found> expected;
    };
    const Case cases[] = {
        {15, {}},
        {16, {{3, 1, 0, "Type TFoo has too many methods. [16/15]", ""}}},
        {40, {{3, 1, 0, "Type TFoo has too many methods. [40/15]", ""}}},
    };
    for (const Case& c : cases) {
        Metrics_TypeMemberCountRule rule(TokenKind::MethodKw);
        EXPECT_EQ(runRule(typeWithMethods(c.methods), rule), c.expected) << c.methods;
    }
}

TEST(TypeMethodsCountRuleTest, OwnLimitIsUsed) {
    Metrics_TypeMemberCountRule rule(TokenKind::MethodKw);
    rule.maxMemberCount = 3;
    EXPECT_TRUE(runRule(typeWithMethods(3), rule).empty());
    // The four methods are New, draw1, _hidden2 and step3, one of each shape. Missing any of them
    // would give 3 and no finding.
    EXPECT_EQ(runRule(typeWithMethods(4), rule),
              (std::vector<Found>{{3, 1, 0, "Type TFoo has too many methods. [4/3]", ""}}));
}

TEST(TypeMethodsCountRuleTest, ReportedAtTheTypeKeyword) {
    Metrics_TypeMemberCountRule rule(TokenKind::MethodKw);
    rule.maxMemberCount = 1;
    const char* source =
        "?Win32\n"
        "\tType TWin\n"
        "\t\tMethod a()\n\t\tEnd Method\n"
        "?Linux\n"
        "\t\tMethod b()\n\t\tEnd Method\n"
        "?\n"
        "\tEnd Type\n";
    EXPECT_EQ(runRule(source, rule),
              (std::vector<Found>{{2, 2, 0, "Type TWin has too many methods. [2/1]", ""}}));
}

}  // namespace
