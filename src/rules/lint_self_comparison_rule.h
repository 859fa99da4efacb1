// Lint rule: A comparison of a value with itself in a condition.
#pragma once

#include "rules/tree_rule.h"

class Lint_SelfComparisonRule : public RuleOf<Lint_SelfComparisonRule, TreeRule> {
  public:
    void checkModel(const SourceFile& file, const semantic::Analysis& analysis) override;
};
