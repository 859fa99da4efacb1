// The naming conventions the naming rules take as a parameter, and the rules under each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rule_harness.h"
#include "rules/rule_text.h"
#include "rules/style_field_name_prefix_rule.h"
#include "rules/style_private_field_name_case_prefix_rule.h"
#include "rules/style_type_method_name_case_rule.h"
#include "rules/style_type_name_prefix_rule.h"
#include "rules/style_uppercase_constants_rule.h"

namespace {

// Camel and Pascal look at one character, the first after any leading underscores, while Upper
// looks at the whole name. So `__Speed` is Pascal because of its S, and `MAX_SPEED` is both Pascal
// and Upper.
TEST(NameCaseTest, WhichNamesFollowWhichConvention) {
    struct Case {
        const char* name;
        bool camel, pascal, upper;
    };
    // A name whose deciding character has no case passes Camel and Pascal alike: the 9 of
    // `9lives`, the first byte of the accented name, or nothing at all in `_`. Upper still fails
    // for `9lives` and the accented name, since each holds a lower-case ASCII letter further on.
    const Case cases[] = {
        {"update", true, false, false},
        {"Update", false, true, false},
        {"_speed", true, false, false},
        {"__Speed", false, true, false},
        {"MAX_SPEED", false, true, true},
        {"_", true, true, true},
        {"x1", true, false, false},
        {"9lives", true, true, false},
        {"\xC3\xA9t\xC3\xA9", true, true, false},  // only ASCII letters have a case
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FollowsCase(c.name, NameCase::Camel), c.camel) << c.name;
        EXPECT_EQ(FollowsCase(c.name, NameCase::Pascal), c.pascal) << c.name;
        EXPECT_EQ(FollowsCase(c.name, NameCase::Upper), c.upper) << c.name;
    }
}

TEST(NameCaseTest, EachRuleReportsAndFixesToItsConvention) {
    struct Case {
        const char* name;
        // A factory rather than a rule, because each row needs two separate rule objects, one for
        // reporting and one for fixing.
        std::function<std::unique_ptr<BaseRule>()> make;
        std::string before;
        std::string message;  // "" for no offense
        // Equal to `before` in a row where the rule has nothing to change.
        std::string after;
    };
    // The returned lambda captures the convention by value, since it runs in the test loop long
    // after this call's parameter is gone. `nameCase` is set while the pointer still has the
    // concrete rule type; after the conversion to `BaseRule` the factory's caller sees only the
    // base.
    const auto methods = [](NameCase c) {
        return [c] {
            auto rule = std::make_unique<Style_TypeMethodNameCaseRule>();
            rule->nameCase = c;
            return std::unique_ptr<BaseRule>(std::move(rule));
        };
    };
    const auto fields = [](NameCase c) {
        return [c] {
            auto rule = std::make_unique<Style_PrivateFieldNameCasePrefixRule>();
            rule->nameCase = c;
            return std::unique_ptr<BaseRule>(std::move(rule));
        };
    };
    const auto constants = [](NameCase c) {
        return [c] {
            auto rule = std::make_unique<Style_UppercaseConstantsRule>();
            rule->nameCase = c;
            return std::unique_ptr<BaseRule>(std::move(rule));
        };
    };
    // For methods and fields only the first letter changes and underscores stay, as in `_speed` to
    // `_Speed`. Constants share one rule whose message names the convention, and there Upper
    // rewrites the whole name, `max` to `MAX`.
    const Case cases[] = {
        {"pascal method", methods(NameCase::Pascal), "Method jump()\n",
         "First letter of method name `jump` should be upper-case", "Method Jump()\n"},
        {"pascal method kept", methods(NameCase::Pascal), "Method Jump()\n", "", "Method Jump()\n"},
        {"camel method", methods(NameCase::Camel), "Method Jump()\n",
         "First letter of method name `Jump` should be lower-case", "Method jump()\n"},
        {"pascal field", fields(NameCase::Pascal), "Field _speed\n",
         "First letter of field name `_speed` should be upper-case", "Field _Speed\n"},
        {"pascal constant", constants(NameCase::Pascal), "Const maxLives = 3\n",
         "Constant name `maxLives` should be PascalCase", "Const MaxLives = 3\n"},
        {"camel constant", constants(NameCase::Camel), "Const MaxLives = 3\n",
         "Constant name `MaxLives` should be camelCase", "Const maxLives = 3\n"},
        {"upper constant", constants(NameCase::Upper), "Const max = 3\n",
         "Constant name `max` should be uppercase", "Const MAX = 3\n"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<BaseRule> rule = c.make();
        const std::vector<Found> found = runRule(c.before, *rule);
        if (c.message.empty()) {
            EXPECT_TRUE(found.empty()) << c.name;
        } else {
            // This has to be an ASSERT because the next line reads `found[0]`. A failure ends the
            // whole test, so the rows after it are not run.
            ASSERT_EQ(found.size(), 1u) << c.name;
            EXPECT_EQ(found[0].message, c.message) << c.name;
        }
        // The fix starts from the original `before` text with a rule that has not inspected
        // anything yet, so its result cannot depend on the reporting run above.
        std::unique_ptr<BaseRule> fixer = c.make();
        EXPECT_EQ(fixedBy(c.before, *fixer), c.after) << c.name;
    }
}

// The prefix is changed on a live rule object between runs, so each run must read the current
// value and the message must quote it.
TEST(NameCaseTest, PrefixesAreParameters) {
    Style_TypeNamePrefixRule types;
    types.prefix = "C";
    EXPECT_TRUE(runRule("Type CShip\nEnd Type\n", types).empty());
    ASSERT_EQ(runRule("Type TShip\nEnd Type\n", types).size(), 1u);
    EXPECT_EQ(runRule("Type TShip\nEnd Type\n", types)[0].message,
              "Type name `TShip` should start with C");
    types.prefix = "";
    EXPECT_TRUE(runRule("Type ship\nEnd Type\n", types).empty());

    // A new forbidden prefix replaces the built-in `m_` instead of joining it: with `f` set,
    // `fSpeed` is reported and `m_speed` passes.
    Style_FieldNamePrefixRule fields;
    fields.forbiddenPrefix = "f";
    ASSERT_EQ(runRule("Field fSpeed\n", fields).size(), 1u);
    EXPECT_EQ(runRule("Field fSpeed\n", fields)[0].message,
              "Field name `fSpeed` should not start with f, prefer just _");
    EXPECT_TRUE(runRule("Field m_speed\n", fields).empty());
    fields.forbiddenPrefix = "";
    EXPECT_TRUE(runRule("Field m_speed\n", fields).empty());
}

}  // namespace
