// Lint rule: A parameter that is never read.
#pragma once

#include "rules/tree_rule.h"

class Lint_UnusedParameterRule : public RuleOf<Lint_UnusedParameterRule, TreeRule> {
  public:
    void checkModel(const SourceFile& file, const semantic::Analysis& analysis) override;
};
