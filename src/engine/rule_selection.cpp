#include "engine/rule_selection.h"

#include <algorithm>

#include "engine/base_rule.h"
#include "engine/suppression.h"

RuleSelection::RuleSelection(std::string_view list) {
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        std::string_view name = list.substr(0, comma);
        list = comma == std::string_view::npos ? "" : list.substr(comma + 1);
        while (!name.empty() && (name.front() == ' ' || name.front() == '\t'))
            name.remove_prefix(1);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
            name.remove_suffix(1);
        if (!name.empty()) _names.emplace_back(name);
    }
}

bool RuleSelection::covers(std::string_view rule) const {
    return std::any_of(_names.begin(), _names.end(),
                       [&](const std::string& name) { return DirectiveNameCovers(name, rule); });
}

std::vector<std::string> RuleSelection::unknownNames(const std::vector<BaseRule*>& rules) const {
    std::vector<std::string> unknown;
    for (const std::string& name : _names)
        if (std::none_of(rules.begin(), rules.end(), [&](const BaseRule* rule) {
                return DirectiveNameCovers(name, rule->name);
            }))
            unknown.push_back(name);
    return unknown;
}

void ApplyRuleSelection(const std::vector<BaseRule*>& rules,
                        const std::optional<RuleSelection>& select, const RuleSelection& ignore) {
    for (BaseRule* rule : rules) {
        if (select) rule->setEnabled(select->covers(rule->name));
        if (ignore.covers(rule->name)) rule->disable();
    }
}
