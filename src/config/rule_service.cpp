/*
 * Fills the registry from the catalogue, leaving out entries for which CreateRule returns null.
 */
#include "config/rule_service.h"

void RuleService::initialiseService() {
    if (!_catalogue) return;
    for (const RuleInfo& info : *_catalogue) {
        std::unique_ptr<BaseRule> rule = CreateRule(info);
        if (!rule) continue;
        // The plain pointer is taken before the move below empties the unique_ptr.
        _availableRules.push_back(rule.get());
        _ownedRules.push_back(std::move(rule));
    }
}
