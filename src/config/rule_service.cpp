#include "config/rule_service.h"

#include "config/rule_configuration_service.h"

int RuleService::initialiseService() {
    if (const TTypeId* base = TTypeId::ForName("BaseRule")) _loadRulesForType(*base);
    return 0;
}

int RuleService::_loadRulesForType(const TTypeId& type) {
    for (const TTypeId* subtype : type.DerivedTypes()) {
        if (subtype->MetaData().find("ignore_type") == std::string::npos) {
            std::unique_ptr<Object> object = subtype->NewObject();
            if (auto* rule = dynamic_cast<BaseRule*>(object.get())) {
                rule->name = RuleConfigurationService::getRuleNameForTypeId(*subtype);
                rule->category = rule->name.substr(0, rule->name.find('/'));
                _availableRules.push_back(rule);
                _ownedRules.push_back(std::move(object));
            }
        }
        _loadRulesForType(*subtype);
    }
    return 0;
}
