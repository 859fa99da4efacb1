#include "rules/style_type_name_prefix_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rule_harness.h"

namespace {

// The excerpt is the text before the keyword, then Type and the name.
Found type(int line, int column, const std::string& name, const std::string& before = "") {
    return {line, column, int(name.size()), "Type name `" + name + "` should start with T",
            before + "Type " + name};
}

const RuleCase kCases[] = {
    {"name without the prefix", "Type Foo\nEndType\n", {type(1, 6, "Foo")}},
    {"prefixed name, with a base type", "Type TFoo Extends TBase\n\tField x%\nEnd Type\n", {}},
    {"lower-case t is no prefix", "Type tFoo\nEnd Type\n", {type(1, 6, "tFoo")}},
    {"abstract type with a bodiless method",
     "Type Entity Abstract\n\tMethod Draw() Abstract\nendtype\n",
     {type(1, 6, "Entity")}},
    {"keyword in any case; the excerpt spells it Type",
     "TYPE Foo\nEND TYPE\n",
     {type(1, 6, "Foo")}},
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
