#include "config/rule_service.h"

int RuleService::initialiseService() {
    if (!_catalogue) return 0;
    for (const RuleInfo& info : *_catalogue) {
        std::unique_ptr<BaseRule> rule = CreateRule(info);
        if (!rule) continue;
        _availableRules.push_back(rule.get());
        _ownedRules.push_back(std::move(rule));
    }
    return 0;
}
