/*
 * Checks that a comma must be followed by a blank, in one table for the reports and one for the
 * fixes. The two differ at a line's end: a comma there is reported but not rewritten.
 */
#include "rules/style_space_after_comma_rule.h"

#include <gtest/gtest.h>

#include <vector>

#include "rule_harness.h"

namespace {

// The mark is one column wide, the comma itself.
Found comma(int line, int column, const char* excerpt) {
    return {line, column, 1, "Space missing after comma", excerpt};
}

// Columns and excerpts refer to the line with tabs expanded. In the `TPoint` row two tabs become
// eight blanks and the comma is the twelfth character after them, hence column 20.
const RuleCase kCases[] = {
    {"comma right before the next argument", "f(a,b)\n", {comma(1, 4, "f(a,b)")}},
    {"comma and a blank", "f(a, b)\nField a:Int, b:Int\n", {}},
    {"a tab after the comma is an offense", "f(a,\tb)\n", {comma(1, 4, "f(a,    b)")}},
    {"comma at the end of a line", "Local a%,\n", {comma(1, 9, "Local a%,")}},
    {"comma at the end of the text", "Local a%,", {comma(1, 9, "Local a%,")}},
    {"tabs before the comma move the column to the expanded line",
     "Type TPoint\n\t\tField x:Int,y:Int\nEndType\n",
     {comma(2, 20, "        Field x:Int,y:Int")}},
    {"each comma on its own",
     "DrawRect x,y, w,h\n",
     {comma(1, 11, "DrawRect x,y, w,h"), comma(1, 16, "DrawRect x,y, w,h")}},
    {"strings and comments are not looked into", "Print \"a,b\" ' c,d\n", {}},
    {"a continued argument list is fine", "f(a, ..\n\tb)\n", {}},
};

TEST(SpaceAfterCommaRuleTest, Cases) {
    ExpectRuleCases<Style_SpaceAfterCommaRule>(kCases);
}

// Only the first tab after a comma is replaced, so two tabs become a blank and a tab. A `..`
// counts as text after the comma, so `a,..` does get its blank. The unclosed string in the last
// row leaves even the comma on the line before it unfixed.
const FixCase kFixCases[] = {
    {"a blank after each comma", "f(a,b,c)\n", "f(a, b, c)\n"},
    {"a tab right after becomes the blank", "f(a,\tb,\t\tc)\n", "f(a, b, \tc)\n"},
    {"commas of an array type", "Local m:Float[,] = New Float[2,3]\n",
     "Local m:Float[, ] = New Float[2, 3]\n"},
    {"a comma that ends its line is left alone", "f(a,..\n  b,\t\nc,\n", "f(a, ..\n  b,\t\nc,\n"},
    {"strings and comments are not touched", "s$ = \"a,b\" + x ' c,d\nRem\ne,f\nEnd Rem\n",
     "s$ = \"a,b\" + x ' c,d\nRem\ne,f\nEnd Rem\n"},
    {"CR LF, tabs elsewhere and bytes above 127 stay", "\tf(\"\xC3\xA9\",x)\r\n",
     "\tf(\"\xC3\xA9\", x)\r\n"},
    {"a file that does not scan is left alone", "f(a,b)\ns$ = \"open\n", "f(a,b)\ns$ = \"open\n"},
};

TEST(SpaceAfterCommaRuleTest, Fixes) {
    for (const FixCase& c : kFixCases) {
        Style_SpaceAfterCommaRule rule;
        EXPECT_EQ(fixedBy(c.before, rule), c.after) << c.name;
    }
}

}  // namespace
