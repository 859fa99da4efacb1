// Lint rule: an Else branch followed directly by End If has nothing in it.
#pragma once

#include "engine/base_rule.h"

class Lint_EmptyElseRule : public RuleOf<Lint_EmptyElseRule> {
  public:
    bool looksAtToken(TokenKind kind) const override;
    void checkToken(const TToken& token, const TLexer& lexer, int index,
                    const SourceFile& file) override;
};
