/*
 * Builds the list of describable rules once, on first use, and looks entries up by name.
 */
#include "reporting/rule_catalog.h"

#include "rules/rule_catalogue.h"

const std::vector<ReportedRule>& KnownRules() {
    static const std::vector<ReportedRule> rules = [] {
        std::vector<ReportedRule> known;
        // Each entry stores the address of its catalogue item, so the catalogue must stay in place
        // as long as this list is used.
        for (const RuleInfo& info : RuleCatalogue())
            known.push_back({info.name, info.summary, Severity::Convention, &info});
        // These entries leave `info` null, which readers must test before following it.
        known.push_back({"lint/syntax", "The source cannot be read into tokens (a lexical error)",
                         Severity::Error});
        known.push_back({"lint/unreadable", "The file cannot be read", Severity::Error});
        known.push_back({"lint/unknown_directive", "A suppression comment names no rule",
                         Severity::Convention});
        known.push_back({"lint/unused_directive", "A suppression comment silenced no offense",
                         Severity::Convention});
        return known;
    }();
    return rules;
}

ReportedRule DescribeRule(std::string_view name) {
    for (const ReportedRule& rule : KnownRules())
        if (rule.name == name) return rule;
    // A made-up entry rather than a failure, so callers always get a description.
    return {std::string(name), "The knurl rule " + std::string(name), Severity::Convention};
}
