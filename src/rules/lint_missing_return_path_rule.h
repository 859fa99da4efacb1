// Lint rule: A typed function where some path falls off the end without a Return.
#pragma once

#include "rules/tree_rule.h"

class Lint_MissingReturnPathRule : public RuleOf<Lint_MissingReturnPathRule, TreeRule> {
  public:
    void checkModel(const SourceFile& file, const semantic::Analysis& analysis) override;
};
