// Metrics rule: a type may declare at most `maxFunctionCount` functions.
#pragma once

#include <cstdint>

#include "rules/metrics_type_member_count_rule.h"

class Metrics_TypeFunctionCountRule : public Metrics_TypeMemberCountRule {
  public:
    int32_t maxFunctionCount = 15;

    int configure() override;
};
