/*
 * Checks a rule that wants the name in a Type declaration to start with a capital T. The table
 * runs through ExpectRuleCases, and a helper builds each expected finding from the pieces of its
 * line.
 */
#include "rules/style_type_name_prefix_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rule_harness.h"

namespace {

// The excerpt is the line as stored up to the end of the name: the text before the keyword, the
// keyword as spelt and the name.
Found type(int line, int column, const std::string& name, const std::string& before = "",
           const std::string& keyword = "Type ") {
    // The mark covers the name alone, so the column is one past the text before it: `Type ` has
    // five characters, which puts Foo at column 6, and a leading tab makes it 7.
    return {line, column, int(name.size()), "Type name `" + name + "` should start with T",
            before + keyword + name};
}

// The prefix test minds the case, so `tFoo` is reported, while the keyword is found in any case.
const RuleCase kCases[] = {
    {"name without the prefix", "Type Foo\nEndType\n", {type(1, 6, "Foo")}},
    {"prefixed name, with a base type", "Type TFoo Extends TBase\n\tField x%\nEnd Type\n", {}},
    {"lower-case t is no prefix", "Type tFoo\nEnd Type\n", {type(1, 6, "tFoo")}},
    {"abstract type with a bodiless method",
     "Type Entity Abstract\n\tMethod Draw() Abstract\nendtype\n",
     {type(1, 6, "Entity")}},
    {"keyword in any case, shown as spelt",
     "TYPE Foo\nEND TYPE\n",
     {type(1, 6, "Foo", "", "TYPE ")}},
    {"indented declaration, a tab is one column",
     "?Win32\n\tType Win32Window\n\tEndType\n?\n",
     {type(2, 7, "Win32Window", "\t")}},
    {"End Type, EndType and end type are no declarations",
     "Type TA\nEnd Type\nType TB\nEndType\nType TC\nend type\n",
     {}},
    {"comments and Rem blocks hold no keyword", "' Type Foo\nRem\nType Foo\nEndRem\n", {}},
    {"each declaration on its own",
     "Type TGood\nEndType\nType Bad\nEndType\nType Worse\nEndType\n",
     {type(3, 6, "Bad"), type(5, 6, "Worse")}},
};

TEST(TypeNamePrefixRuleTest, Cases) {
    ExpectRuleCases<Style_TypeNamePrefixRule>(kCases);
}

}  // namespace
