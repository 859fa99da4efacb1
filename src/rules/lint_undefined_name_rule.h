// Lint rule: Outside Strict, a read of a name declared nowhere, one edit away from a name of its
// scope.
#pragma once

#include "rules/tree_rule.h"

class Lint_UndefinedNameRule : public RuleOf<Lint_UndefinedNameRule, TreeRule> {
  public:
    void checkModel(const SourceFile& file, const semantic::Analysis& analysis) override;
};
