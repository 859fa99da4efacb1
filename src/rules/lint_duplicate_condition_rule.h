// Lint rule: An ElseIf condition equal to an earlier one of the same chain.
#pragma once

#include "rules/tree_rule.h"

class Lint_DuplicateConditionRule : public RuleOf<Lint_DuplicateConditionRule, TreeRule> {
  public:
    void checkModel(const SourceFile& file, const semantic::Analysis& analysis) override;
};
