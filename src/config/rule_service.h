// The rule registry: one rule object per entry of a catalogue, made at start-up in the
// catalogue's order. The objects live as long as the service and are the ones that get
// configured and run. The catalogue is handed in (the real one lives with the rules, a test
// brings its own) and must outlive the service.
#pragma once

#include <memory>
#include <vector>

#include "core/service_manager.h"
#include "engine/base_rule.h"
#include "engine/rule_info.h"

class RuleService : public Service {
  public:
    RuleService() = default;
    explicit RuleService(const std::vector<RuleInfo>& catalogue) : _catalogue(&catalogue) {}

    // Makes a rule of every entry. A second call appends a second set.
    void initialiseService() override;
    void unloadService() override {}

    // The rules in catalogue order; the same list every time.
    const std::vector<BaseRule*>& getAllRules() const { return _availableRules; }

  private:
    const std::vector<RuleInfo>* _catalogue = nullptr;  // not owned
    std::vector<BaseRule*> _availableRules;
    std::vector<std::unique_ptr<BaseRule>> _ownedRules;  // owns what _availableRules points at
};
