// Lint rule: `Not a = b`, which is `(Not a) = b`.
#pragma once

#include "rules/tree_rule.h"

class Lint_NotPrecedenceRule : public RuleOf<Lint_NotPrecedenceRule, TreeRule> {
  public:
    void checkModel(const SourceFile& file, const semantic::Analysis& analysis) override;
};
