// Metrics rule: a type may declare at most `maxMethodCount` methods.
#pragma once

#include <cstdint>

#include "rules/metrics_type_member_count_rule.h"

class Metrics_TypeMethodsCountRule : public Metrics_TypeMemberCountRule {
  public:
    int32_t maxMethodCount = 15;

    int configure() override;
};
