#include "engine/rule_selection.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base_rule.h"

namespace {

TEST(RuleSelection, NamesCategoriesAndAllAsSuppressionCommentsTakeThem) {
    const std::vector<std::string> names = {"style/space_after_comma", "style/type_name_prefix",
                                            "metrics/line_length", "lint/syntax"};
    std::vector<std::unique_ptr<BaseRule>> owned;
    std::vector<BaseRule*> rules;
    for (const std::string& name : names) {
        owned.push_back(std::make_unique<BaseRule>());
        owned.back()->name = name;
        rules.push_back(owned.back().get());
    }
    struct Case {
        std::optional<std::string> select;
        std::string ignore;
        std::vector<bool> enabled;  // with the second rule off in the rules file
    };
    const Case cases[] = {
        {std::nullopt, "", {true, false, true, true}},
        {std::nullopt, " Style ,", {false, false, true, true}},
        {"STYLE/TYPE_NAME_PREFIX", "", {false, true, false, false}},
        {"all", "metrics, lint/syntax", {true, true, false, false}},
        {"style", "style/space_after_comma", {false, true, false, false}},
        {"", "", {true, false, true, true}},  // an empty list selects nothing: as if not given
        {"styl", "", {false, false, false, false}},  // a category is matched whole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.select.value_or("(none)") + " / " + c.ignore);
        for (BaseRule* rule : rules)
            rule->enable();
        rules[1]->disable();
        std::optional<RuleSelection> select;
        if (c.select && !c.select->empty()) select.emplace(*c.select);
        ApplyRuleSelection(rules, select, RuleSelection(c.ignore));
        std::vector<bool> enabled;
        for (const BaseRule* rule : rules)
            enabled.push_back(!rule->isDisabled());
        EXPECT_EQ(enabled, c.enabled);
    }
    EXPECT_EQ(RuleSelection("style, nope, metrics/line, all").unknownNames(rules),
              (std::vector<std::string>{"nope", "metrics/line"}));
}

}  // namespace
