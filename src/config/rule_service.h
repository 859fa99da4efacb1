// The rule registry: one object of every concrete rule type the type registry knows below
// BaseRule, made at start-up in discovery order (registration order, depth first). The objects
// live as long as the service and are the ones that get configured and run.
#pragma once

#include <memory>
#include <vector>

#include "core/service_manager.h"
#include "core/type_registry.h"
#include "engine/base_rule.h"

class RuleService : public Service {
  public:
    // Creates the rule objects for every type below "BaseRule". A second call appends a second set.
    int initialiseService() override;
    int unloadService() override { return 0; }

    // The rules in discovery order; the same list every time.
    virtual const std::vector<BaseRule*>& getAllRules() const { return _availableRules; }

    // Appends an object of every subtype of `type`, depth first in registration order, skipping
    // (but still descending into) types whose metadata mentions "ignore_type". Each rule's _name
    // and _category are set from its rule section name ("metrics/line_length", "metrics").
    virtual int _loadRulesForType(const TTypeId& type);

  private:
    std::vector<BaseRule*> _availableRules;
    std::vector<std::unique_ptr<Object>> _ownedRules;  // owns what _availableRules points at
};
