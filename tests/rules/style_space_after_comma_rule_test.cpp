#include "rules/style_space_after_comma_rule.h"

#include <gtest/gtest.h>

#include <vector>

#include "rule_harness.h"

namespace {

Found comma(int line, int column, const char* excerpt) {
    return {line, column, 1, "Space missing after comma", excerpt};
}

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

}  // namespace
