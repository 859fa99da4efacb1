// Lint rule: A local or parameter named like a field of its type.
#pragma once

#include "rules/tree_rule.h"

class Lint_ShadowedFieldRule : public RuleOf<Lint_ShadowedFieldRule, TreeRule> {
  public:
    void checkModel(const SourceFile& file, const semantic::Analysis& analysis) override;
};
