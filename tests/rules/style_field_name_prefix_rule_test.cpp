/*
 * Checks which field declarations are reported for the `m_` prefix, and that this rule and the
 * private-field case rule do not report the same field twice. A table of sources with their
 * expected offenses goes through the harness, which builds a new rule for each row, so the default
 * prefix is what is tested. A second test runs both rules together over one type.
 */
#include "rules/style_field_name_prefix_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rule_harness.h"
#include "rules/style_private_field_name_case_prefix_rule.h"

namespace {

// The mark covers the word Field, one blank and the name; the excerpt is the source line.
Found prefixed(int line, int column, const std::string& name, const std::string& excerpt) {
    // The 6 is five letters of `Field` plus one blank, so `m_count` gives a mark of 13. Rows with
    // any other gap must spell out their length.
    return {line, column, int(name.size()) + 6,
            "Field name `" + name + "` should not start with m_, prefer just _", excerpt};
}

// The prefix is matched with its case, though the keyword is not. In the wide-gap row two blanks
// make the mark 5 + 2 + 3 = 10, where the helper would give 9.
const RuleCase kCases[] = {
    {"m_ prefix", "Field m_count:Int\n", {prefixed(1, 1, "m_count", "Field m_count:Int")}},
    {"upper-case M_ and _m_ are left alone", "Field M_count:Int\nField _m_count:Int\n", {}},
    {"m without underscore", "Field mCount:Int\nField m:Int\n", {}},
    {"the bare prefix", "Field m_:Int\n", {prefixed(1, 1, "m_", "Field m_:Int")}},
    {"Field in any case, only the first name of a list",
     "field m_x%, m_y%\n",
     {prefixed(1, 1, "m_x", "field m_x%, m_y%")}},
    {"excerpt keeps its tabs",
     "Type TPoint\n\tField m_Pos:Float\nEnd Type\n",
     {prefixed(2, 2, "m_Pos", "\tField m_Pos:Float")}},
    {"the mark runs to the name's end however wide the gap",
     "Field  m_x\nField\tm_y\n",
     {{1, 1, 10, "Field name `m_x` should not start with m_, prefer just _", "Field  m_x"},
      {2, 1, 9, "Field name `m_y` should not start with m_, prefer just _", "Field\tm_y"}}},
    {"Global and Local are not checked", "Global m_count\nLocal m_size = 0\n", {}},
    {"comments hold no field", "' Field m_count\nRem\nField m_count\nEndRem\n", {}},
};

TEST(FieldNamePrefixRuleTest, Cases) {
    ExpectRuleCases<Style_FieldNamePrefixRule>(kCases);
}

// `_m_count` passes both rules: it does not start with `m_`, and its first letter after the
// underscore is lower-case.
TEST(FieldNamePrefixRuleTest, BothFieldRulesSplitTheWork) {
    const std::string source =
        "Type TSprite\n"
        "\tField m_Image:TImage\n"
        "\tField _Frame%\n"
        "\tField _m_count:Int\n"
        "\tField x:Float, y:Float\n"
        "End Type\n";
    Style_FieldNamePrefixRule prefixRule;
    Style_PrivateFieldNameCasePrefixRule caseRule;
    const std::vector<Found> expected = {
        prefixed(2, 2, "m_Image", "\tField m_Image:TImage"),
        {3, 2, 12, "First letter of field name `_Frame` should be lower-case", "\tField _Frame%"},
    };
    EXPECT_EQ(runRules(source, {&prefixRule, &caseRule}), expected);
}

}  // namespace
