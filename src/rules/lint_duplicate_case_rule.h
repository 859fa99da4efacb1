// Lint rule: A Case value that an earlier Case of the same Select already has.
#pragma once

#include "rules/tree_rule.h"

class Lint_DuplicateCaseRule : public RuleOf<Lint_DuplicateCaseRule, TreeRule> {
  public:
    void checkModel(const SourceFile& file, const semantic::Analysis& analysis) override;
};
