/*
 * Checks the rule that wants a lower-case letter after the leading underscore of a field name,
 * first for what it reports and then for what it rewrites. Both tables run with a new rule per
 * row, so the default convention applies. Reporting and fixing are expected to cover the same
 * names: those that start with an underscore and come first in their `Field` list.
 */
#include "rules/style_private_field_name_case_prefix_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rule_harness.h"

namespace {

// The mark covers the word Field, one blank and the name; the excerpt is the source line.
Found field(int line, int column, const std::string& name, const std::string& excerpt) {
    // The 6 stands for `Field` and one blank, so `_Count` gives a mark of 12.
    return {line, column, int(name.size()) + 6,
            "First letter of field name `" + name + "` should be lower-case", excerpt};
}

// With the underscores gone, `_m_count` starts with a small m and passes, `_` has nothing left to
// test, and `_9lives` starts with a digit, which has no case. In `Field a:Int, _B:Int` the first
// name is `a`, so `_B` is not looked at.
const RuleCase kCases[] = {
    {"upper case after the underscore",
     "Field _Count:Int\n",
     {field(1, 1, "_Count", "Field _Count:Int")}},
    {"lower case after the underscore", "Field _count:Int\n", {}},
    {"names without an underscore are not this rule's", "Field Count:Int\n", {}},
    {"Field in any case",
     "FIELD _Count\nfield _Size%\n",
     {field(1, 1, "_Count", "FIELD _Count"), field(2, 1, "_Size", "field _Size%")}},
    {"every underscore is removed before the test",
     "Field __Value%\nField _m_count:Int\nField _:Int\nField _9lives\n",
     {field(1, 1, "__Value", "Field __Value%")}},
    {"only the first name of a list",
     "Field a:Int, _B:Int\nField _C:Int, _d:Int\n",
     {field(2, 1, "_C", "Field _C:Int, _d:Int")}},
    {"excerpt keeps its tabs",
     "Type TList\n\tField _Head:TLink\nEndType\n",
     {field(2, 2, "_Head", "\tField _Head:TLink")}},
    {"Global, Local and words that start with field",
     "Global _Count\nLocal _Size\nLocal fields_ = _Total\n",
     {}},
    {"name on the next line", "Field ..\n\t_Count:Int\nField\n_Size:Int\n", {}},
};

TEST(PrivateFieldNameCasePrefixRuleTest, Cases) {
    ExpectRuleCases<Style_PrivateFieldNameCasePrefixRule>(kCases);
}

// Only the one letter changes: `__X` becomes `__x` with both underscores kept, and `_Y` after it
// stays, as does the CR LF ending.
const FixCase kFixCases[] = {
    {"the letter after the underscore in lower case", "\tField _Name:String\n",
     "\tField _name:String\n"},
    {"only the first name of the list", "field __X, _Y\r\n", "field __x, _Y\r\n"},
    {"a name without an underscore is left alone", "Field Name\n", "Field Name\n"},
};

TEST(PrivateFieldNameCasePrefixRuleTest, Fixes) {
    for (const FixCase& c : kFixCases) {
        Style_PrivateFieldNameCasePrefixRule rule;
        EXPECT_EQ(fixedBy(c.before, rule), c.after) << c.name;
    }
}

}  // namespace
