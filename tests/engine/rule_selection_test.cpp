/*
 * Checks how select and ignore lists, given as text, override a rule's on/off setting, and how
 * such lists are split and searched for unknown names. Each table row goes through SplitRuleNames
 * into a RuleSelection and on to IsRuleSelected; the split and UnknownRuleName are then tested
 * directly.
 */
#include "engine/rule_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(RuleSelectionTest, SelectAndIgnoreOverTheRulesFileTheNarrowerNameWinning) {
    struct Case {
        const char* select;
        const char* ignore;
        bool enabledByFile;
        bool selected;  // style/space_after_comma
    };
    // A full name beats a category and a category beats "all"; the file's own switch decides only
    // when neither list settles it. A non-empty select list that misses the rule, such as
    // "metrics", drops it even though the file enables it.
    const Case cases[] = {
        {"", "", true, true},
        {"", "", false, false},
        {"", "style", true, false},
        {"", "all", true, false},
        {"", "metrics", true, true},
        {"style", "", false, true},  // select overrides a rule the file switched off
        {"metrics", "", true, false},
        {"ALL", "", false, true},
        {"style", "style/space_after_comma", true, false},
        {"style/space_after_comma", "style", false, true},
        {"all", "style", true, false},
        {"style", "all", true, true},
        {"style", "style", true, false},  // as narrow: ignored
        {"Style/Space_After_Comma", "", false, true},
        {"style/space", "", true, false},  // a part of a name covers nothing
        {" metrics , style ", "", false, true},
    };
    for (const Case& c : cases) {
        const RuleSelection selection{SplitRuleNames(c.select), SplitRuleNames(c.ignore)};
        EXPECT_EQ(IsRuleSelected("style/space_after_comma", c.enabledByFile, selection), c.selected)
            << "select=" << c.select << " ignore=" << c.ignore << " file=" << c.enabledByFile;
    }
}

TEST(RuleSelectionTest, NamesAreSplitAndUnknownOnesFound) {
    EXPECT_EQ(SplitRuleNames(" a, ,b ,,c"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(SplitRuleNames(""), std::vector<std::string>{});
    const std::vector<std::string> rules = {"style/space_after_comma", "lint/empty_else"};
    // An empty result means no name was unknown. A category counts as known only through a rule in
    // the list, so "metrics" fails below.
    EXPECT_EQ(UnknownRuleName({"all", "STYLE", "lint/empty_else"}, rules), "");
    EXPECT_EQ(UnknownRuleName({"style", "stlye"}, rules), "stlye");
    EXPECT_EQ(UnknownRuleName({"metrics"}, rules), "metrics");
    EXPECT_EQ(UnknownRuleName({"style/space"}, rules), "style/space");
}

}  // namespace
