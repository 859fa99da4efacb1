/*
 * Checks both sides of the trailing whitespace rule: what it reports and what its fix leaves in
 * the text. One table holds the expected findings, another the text before and after fixing, and
 * two tests call the rule's helper methods directly. Both tables agree that lines of blanks only
 * are left alone and that blanks inside a closed multi-line string belong to its value.
 */
#include "rules/metrics_trailing_whitespace_rule.h"

#include <gtest/gtest.h>

#include <vector>

#include "rule_harness.h"

namespace {

constexpr const char* kTrailing = "Trailing whitespace at end of line";

// Columns, lengths and the quoted line are given with tabs widened to four blanks. In "\tx = 1 \t"
// the text fills columns 1 to 9, so the mark starts at 10 and is 1 + 4 = 5 long.
const RuleCase kCases[] = {
    {"two blanks", "x = 1  \n", {{1, 6, 2, kTrailing, "x = 1  "}}},
    {"a tab counts four", "x = 1\t\n", {{1, 6, 4, kTrailing, "x = 1    "}}},
    {"indented, blank and tab mixed",
     "If x\n\tx = 1 \t\nEndIf\n",
     {{2, 10, 5, kTrailing, "    x = 1     "}}},
    {"only the lines that have it", "a\nb \nc\n", {{2, 2, 1, kTrailing, "b "}}},
    {"a comment line", "' note \n", {{1, 7, 1, kTrailing, "' note "}}},
    {"no trailing blanks", "x = 1\nEnd If\n", {}},
    {"whitespace-only lines", "    \n\t\t\n \t \n\n", {}},
    {"empty text", "", {}},
    {"one final carriage return is not whitespace", "x = 1\r\n", {}},
    {"blank before a final carriage return", "x = 1 \r\n", {{1, 6, 1, kTrailing, "x = 1 "}}},
    // Blanks before a line feed inside a multi-line string are part of its value; after the
    // closing quotes they are not.
    {"inside a multi-line string",
     "s = \"\"\"a+b  \n\tc\t\n\"\"\"  \nt = \"\"\" \n\"\"\"\n",
     {{3, 4, 2, kTrailing, "\"\"\"  "}}},
};

TEST(TrailingWhitespaceRuleTest, Cases) {
    ExpectRuleCases<Metrics_TrailingWhitespaceRule>(kCases);
}

// The result is the 1-based column where the trailing run starts, one past the last other
// character: "ab  " gives 3. A line of blanks only gives 1 and an empty one 0.
TEST(TrailingWhitespaceRuleTest, FindsTheStartOfTheTrailingRun) {
    Metrics_TrailingWhitespaceRule rule;
    EXPECT_EQ(rule._findLastNoneWhitespaceCharacter(""), 0);
    EXPECT_EQ(rule._findLastNoneWhitespaceCharacter(" "), 1);
    EXPECT_EQ(rule._findLastNoneWhitespaceCharacter("    "), 1);
    EXPECT_EQ(rule._findLastNoneWhitespaceCharacter("ab  "), 3);
    EXPECT_EQ(rule._findLastNoneWhitespaceCharacter("ab "), 3);
}

TEST(TrailingWhitespaceRuleTest, ControlCharactersAloneAreNotALine) {
    Metrics_TrailingWhitespaceRule rule;
    EXPECT_FALSE(rule._lineHasTrailingWhitespace("\x01\x02 "));
    EXPECT_TRUE(rule._lineHasTrailingWhitespace("\xe9 "));  // a byte above 127 is text
    // Only one carriage return is taken off the end, the one belonging to a CR LF line end; a
    // second stays as part of the line.
    EXPECT_EQ(rule._normalizeLineEndings("a\r"), "a");
    EXPECT_EQ(rule._normalizeLineEndings("a\r\r"), "a\r");
}

// Unlike the findings, fixed text keeps its remaining tabs as tabs. In the last case the quote is
// never closed, so the blanks after it are removed too.
const FixCase kFixCases[] = {
    {"blanks and tabs at the end go", "x = 1 \t \ny = 2\t\n", "x = 1\ny = 2\n"},
    {"tabs in front and inside stay", "\tx =\t1  \n", "\tx =\t1\n"},
    {"CR LF line ends stay", "x = 1  \r\ny = 2\r\n", "x = 1\r\ny = 2\r\n"},
    {"no final line feed stays so", "x = 1   ", "x = 1"},
    {"the byte-order mark and bytes above 127 stay", "\xEF\xBB\xBFs$ = \"\xC3\xA9\" \n",
     "\xEF\xBB\xBFs$ = \"\xC3\xA9\"\n"},
    {"comment lines too", "' note  \nRem \n text\t\nEnd Rem\n", "' note\nRem\n text\nEnd Rem\n"},
    {"a line of blanks only is left alone", "x = 1\n   \n", "x = 1\n   \n"},
    {"a multi-line string keeps its blanks", "s = \"\"\"a \nb\t\n\"\"\" \n",
     "s = \"\"\"a \nb\t\n\"\"\"\n"},
    {"a file that does not scan gets its line fixes", "x = 1 \ns$ = \"open  \n",
     "x = 1\ns$ = \"open\n"},
};

TEST(TrailingWhitespaceRuleTest, Fixes) {
    for (const FixCase& c : kFixCases) {
        Metrics_TrailingWhitespaceRule rule;
        EXPECT_EQ(fixedBy(c.before, rule), c.after) << c.name;
    }
}

}  // namespace
