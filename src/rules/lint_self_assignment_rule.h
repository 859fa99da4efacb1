// Lint rule: `x = x` and `a.b = a.b`: an assignment of a value to itself.
#pragma once

#include "rules/tree_rule.h"

class Lint_SelfAssignmentRule : public RuleOf<Lint_SelfAssignmentRule, TreeRule> {
  public:
    void checkModel(const SourceFile& file, const semantic::Analysis& analysis) override;
};
