// Lint rule: The first statement after one that ends its block, which never runs.
#pragma once

#include "rules/tree_rule.h"

class Lint_UnreachableCodeRule : public RuleOf<Lint_UnreachableCodeRule, TreeRule> {
  public:
    void checkModel(const SourceFile& file, const semantic::Analysis& analysis) override;
};
