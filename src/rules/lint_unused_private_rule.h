// Lint rule: A Private function, global or constant that nothing in the module uses.
#pragma once

#include "rules/tree_rule.h"

class Lint_UnusedPrivateRule : public RuleOf<Lint_UnusedPrivateRule, TreeRule> {
  public:
    void checkModel(const SourceFile& file, const semantic::Analysis& analysis) override;
};
