/*
 * Checks a rule that wants the name a Const declares in upper case. Findings are compared through
 * ExpectRuleCases and repairs through fixedBy, while one test lexes a few tokens itself to try the
 * rule's predicate alone. Findings and fixes both stop at the first name of a declaration list.
 */
#include "rules/style_uppercase_constants_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lexer/t_lexer.h"
#include "rule_harness.h"

namespace {

// The excerpt is the line as stored up to the end of the name: the text before the keyword, the
// keyword as spelt and the name.
Found constant(int line, int column, const std::string& name, const std::string& before = "",
               const std::string& keyword = "Const ") {
    // Only the name is marked, so `keyword` must carry the blanks as stored: with `Const  ` of
    // seven characters the name starts at column 8.
    return {line, column, int(name.size()), "Constant name `" + name + "` should be uppercase",
            before + keyword + name};
}

// In `Const ..` the token after the keyword is the dots, which have no lower-case form, so the
// name on the next line goes unreported.
const RuleCase kCases[] = {
    {"lower-case letters in the name",
     "SuperStrict\n\nConst maxSize:Int = 10\n",
     {constant(3, 7, "maxSize")}},
    {"upper case, digits and underscores", "Const MAX_SIZE_2 = 10\n", {}},
    {"sigils are tokens of their own",
     "Const LIMIT% = 10\nConst speed# = 1.5\n",
     {constant(2, 7, "speed")}},
    {"only the first name of a list",
     "Const A:Int = 1, b:Int = 2\nConst c = 1, D = 2\n",
     {constant(2, 7, "c")}},
    {"keyword in any case, shown as spelt",
     "CONST lower$ = \"x\"\n",
     {constant(1, 7, "lower", "", "CONST ")}},
    // A tab is one byte column.
    {"indented declaration",
     "?Win32\n\tConst dllName$ = \"user32\"\n?\n",
     {constant(2, 8, "dllName", "\t")}},
    {"two blanks before the name, shown as they are",
     "Const  wide = 1\n",
     {constant(1, 8, "wide", "", "Const  ")}},
    {"comments and Rem blocks hold no keyword",
     "' Const bad = 1\nRem\nConst bad = 1\nEnd Rem\n",
     {}},
    {"a continued declaration meets the dots", "Const ..\n\tbad = 1\n", {}},
    {"Global and Local are not checked", "Global speed# = 1\nLocal count% = 0\n", {}},
};

TEST(UppercaseConstantsRuleTest, Cases) {
    ExpectRuleCases<Style_UppercaseConstantsRule>(kCases);
}

TEST(UppercaseConstantsRuleTest, TokenIsUppercaseComparesWithItsUpperCaseForm) {
    TLexer lexer;
    lexer.InitWithSource("MAX_2 Max _x \"ABC\" \"aBC\"");
    // Stops the test when lexing fails, as the loop below reads five tokens by index.
    ASSERT_TRUE(lexer.Run());
    Style_UppercaseConstantsRule rule;
    // Digits, underscores and quotes equal their upper-case form, so `MAX_2` and the literal "ABC"
    // pass; one lower-case letter is enough to fail, as in `_x`.
    const bool expected[] = {true, false, false, true, false};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(rule._isTokenUppercase(*lexer.GetToken(i)), expected[i]) << i;
}

// Only ASCII letters change, so the two bytes of the UTF-8 é come through whole. A use such as `x
// = limit` may keep its spelling because BlitzMax ignores case in names.
const FixCase kFixCases[] = {
    {"the declared name in upper case", "Const max_Size = 10\n", "Const MAX_SIZE = 10\n"},
    {"only the first name, wherever it stands", "Const  abc:Int = 1, def = 2\r\n",
     "Const  ABC:Int = 1, def = 2\r\n"},
    {"bytes above 127 keep their case", "Const caf\xC3\xA9 = 1\n", "Const CAF\xC3\xA9 = 1\n"},
    {"uses keep their spelling", "Const limit = 3\nx = limit\n", "Const LIMIT = 3\nx = limit\n"},
};

TEST(UppercaseConstantsRuleTest, Fixes) {
    for (const FixCase& c : kFixCases) {
        Style_UppercaseConstantsRule rule;
        EXPECT_EQ(fixedBy(c.before, rule), c.after) << c.name;
    }
}

}  // namespace
