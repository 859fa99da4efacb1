// Lint rule: A local variable that is never read.
#pragma once

#include "rules/tree_rule.h"

class Lint_UnusedLocalRule : public RuleOf<Lint_UnusedLocalRule, TreeRule> {
  public:
    void checkModel(const SourceFile& file, const semantic::Analysis& analysis) override;
};
