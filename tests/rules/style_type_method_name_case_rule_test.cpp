/*
 * Checks a rule that wants method names to begin in lower case, with the constructor New exempt.
 * One table pairs sources with the findings expected from ExpectRuleCases, the other pairs texts
 * before and after the fix.
 */
#include "rules/style_type_method_name_case_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rule_harness.h"

namespace {

// The mark covers the keyword, one blank and the name; the excerpt is the source line as it is.
Found method(int line, int column, const std::string& name, const std::string& excerpt) {
    // The 7 is the length of `Method` and one blank, so Update gives a mark of 13. The column is
    // the keyword's, not the name's, and leading underscores count in the length.
    return {line, column, int(name.size()) + 7,
            "First letter of method name `" + name + "` should be lower-case", excerpt};
}

// Without its underscores `_Update` starts with U and is reported under its full name, `__init`
// passes, `_` leaves nothing to test, and `_2D` starts with a digit. A tab is one column here, so
// an indented keyword stands at column 2.
const RuleCase kCases[] = {
    {"upper-case first letter", "Method Update()\n", {method(1, 1, "Update", "Method Update()")}},
    {"lower-case first letter", "Method update()\n", {}},
    {"the constructor is exempt in any case",
     "Method New()\nMethod NEW()\nmethod new()\nMethod New(x:Int)\n",
     {}},
    {"Delete is no exemption", "Method Delete()\n", {method(1, 1, "Delete", "Method Delete()")}},
    {"underscores are removed before the test",
     "Method _Update()\nMethod __init()\nMethod _()\n",
     {method(1, 1, "_Update", "Method _Update()")}},
    {"digits have no case", "Method _2D()\n", {}},
    {"excerpt keeps its tabs, column counts a tab as one",
     "Type TFoo\n\tMethod New()\n\tEnd Method\n\tMethod ToString:String() Abstract\nEndType\n",
     {method(4, 2, "ToString", "\tMethod ToString:String() Abstract")}},
    {"sigil after the name",
     "Method Draw%(x%, y%)\n",
     {method(1, 1, "Draw", "Method Draw%(x%, y%)")}},
    {"keyword in any case",
     "METHOD Update()\nEndMethod\n",
     {method(1, 1, "Update", "METHOD Update()")}},
    {"End Method and functions are not checked",
     "Function Create()\nEnd Function\nMethod run()\nEnd Method\nEndMethod\n",
     {}},
    {"name on the next line: the newline token has no case", "Method\nUpdate()\n", {}},
    {"comments hold no keyword", "' Method Update()\nRem\nMethod Update()\nEnd Rem\n", {}},
};

TEST(TypeMethodNameCaseRuleTest, Cases) {
    ExpectRuleCases<Style_TypeMethodNameCaseRule>(kCases);
}

// Only the first letter after the underscores changes: `__DrawAll` becomes `__drawAll`, with its
// inner A, its type and the CR LF kept.
const FixCase kFixCases[] = {
    {"the first letter in lower case", "Type TA\n\tMethod Update()\n\tEnd Method\nEnd Type\n",
     "Type TA\n\tMethod update()\n\tEnd Method\nEnd Type\n"},
    {"after leading underscores", "Method __DrawAll:Int()\r\n", "Method __drawAll:Int()\r\n"},
    {"New is left alone", "Method New()\n", "Method New()\n"},
};

TEST(TypeMethodNameCaseRuleTest, Fixes) {
    for (const FixCase& c : kFixCases) {
        // Each text gets a rule of its own, so no case can lean on the one before it.
        Style_TypeMethodNameCaseRule rule;
        EXPECT_EQ(fixedBy(c.before, rule), c.after) << c.name;
    }
}

}  // namespace
