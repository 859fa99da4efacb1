#include "rules/metrics_line_length_rule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "rule_harness.h"

namespace {

std::string tooLong(int length, int limit) {
    return "Line is too long. [" + std::to_string(length) + "/" + std::to_string(limit) + "]";
}

TEST(LineLengthRuleTest, DefaultLimit) {
    const std::string line120 = std::string("x = ").append(116, 'a');
    const std::string line121 = line120 + "b";
    const std::string tabs30 = std::string(30, '\t') + "x";
    const std::string tabbed120 = std::string("\t").append(116, 'c');
    const RuleCase cases[] = {
        {"120 characters", line120 + "\n", {}},
        {"121 characters", "Strict\n" + line121 + "\n", {{2, 120, 2, tooLong(121, 120), line121}}},
        // The limit falls inside the last tab: the mark starts where that tab does.
        {"30 tabs and a letter",
         tabs30 + "\n",
         {{1, 117, 5, tooLong(121, 120), std::string(120, ' ') + "x"}}},
        {"a tab counts four",
         tabbed120 + "\n" + tabbed120 + "d\n",
         {{2, 120, 2, tooLong(121, 120), "    " + std::string(116, 'c') + "d"}}},
        // A line that a multi-line string runs through is the program's data.
        {"lines a multi-line string runs through",
         "s = \"\"\"" + line121 + "\n" + line121 + "\n" + line121 + "\"\"\"\n" + line121 + "\n",
         {{4, 120, 2, tooLong(121, 120), line121}}},
        {"a last line without a line feed",
         "x = 1\n" + line121,
         {{2, 120, 2, tooLong(121, 120), line121}}},
    };
    ExpectRuleCases<Metrics_LineLengthRule>(cases);
}

TEST(LineLengthRuleTest, OwnLimitMarksFromTheLastAllowedColumn) {
    Metrics_LineLengthRule rule;
    rule.maxLineLength = 80;
    const std::string line80(80, 'a');
    const std::string line85 = "If x Then ..\n" + std::string(85 - 12, 'b');  // second line is 73
    const std::string line90(90, 'c');
    EXPECT_EQ(runRule(line80 + "\n" + line90 + "\n", rule),
              (std::vector<Found>{{2, 80, 11, tooLong(90, 80), line90}}));
    EXPECT_TRUE(runRule(line85 + "\n", rule).empty());
}

TEST(LineLengthRuleTest, LimitsAtTheEndsOfTheRangeStayDefined) {
    // Set directly (the rules file refuses them), extreme limits must not overflow: the mark of a
    // limit of 0 or less covers the whole line.
    struct Case {
        int32_t limit;
        std::vector<Found> expected;
    };
    const Case cases[] = {
        {INT32_MIN, {{1, 1, 3, tooLong(3, INT32_MIN), "abc"}}},
        {-1, {{1, 1, 3, tooLong(3, -1), "abc"}}},
        {0, {{1, 1, 3, tooLong(3, 0), "abc"}}},
        {INT32_MAX, {}},
    };
    for (const Case& c : cases) {
        Metrics_LineLengthRule rule;
        rule.maxLineLength = c.limit;
        EXPECT_EQ(runRule("abc", rule), c.expected) << c.limit;
    }
}

// Wherever its tabs stand, a line is too long when it shows more columns than the limit, each
// tab as four, and the mark starts at the byte whose columns reach the limit: the verdict, the
// message and the mark agree with those plain definitions over lines of tabs and letters in
// many mixes and limits.
TEST(LineLengthRuleTest, TabsAnywhereCountAsTheyShow) {
    std::mt19937 random(25);
    for (int round = 0; round < 3000; ++round) {
        std::string line;
        const int size = int(random() % 70);
        const unsigned tabShare = random() % 4;
        for (int i = 0; i < size; ++i)
            line += random() % 4 < tabShare ? '\t' : 'a';
        const int limit = int(random() % 110) - 5;
        Metrics_LineLengthRule rule;
        rule.maxLineLength = limit;
        OffenseCollector reporter;
        FileInspector inspector;
        inspector.addRule(&rule).setReporter(&reporter).setReportsSyntaxErrors(false);
        inspector.inspect(SourceFile("t.bmx", "/t.bmx", line));

        const int shown = size + 3 * int(std::count(line.begin(), line.end(), '\t'));
        if (shown <= limit) {
            EXPECT_TRUE(reporter.offenses().empty()) << line.size() << " " << limit;
            continue;
        }
        int mark = size + 1;
        for (int i = 0, width = 0; i < size; ++i) {
            width += line[i] == '\t' ? 4 : 1;
            if (width >= std::max(limit, 0)) {
                mark = i + 1;
                break;
            }
        }
        ASSERT_EQ(reporter.offenses().size(), 1u) << line.size() << " " << limit;
        const Offense& offense = *reporter.offenses()[0];
        EXPECT_EQ(offense.message, tooLong(shown, limit));
        EXPECT_EQ(offense.byteColumn, mark) << line.size() << " " << limit;
        EXPECT_EQ(offense.byteEndColumn, size + 1);
    }
}

}  // namespace
