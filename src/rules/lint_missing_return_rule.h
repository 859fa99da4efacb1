// Lint rule: A function with a declared return type that never returns a value.
#pragma once

#include "rules/tree_rule.h"

class Lint_MissingReturnRule : public RuleOf<Lint_MissingReturnRule, TreeRule> {
  public:
    void checkModel(const SourceFile& file, const semantic::Analysis& analysis) override;
};
