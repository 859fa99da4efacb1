// Style rule: the name declared by Type must start with an upper-case T.
#pragma once

#include "engine/base_rule.h"

class Style_TypeNamePrefixRule : public RuleOf<Style_TypeNamePrefixRule> {
  public:
    bool looksAtToken(int kind) const override;
    int checkToken(const TToken& token, const TLexer& lexer, int index,
                   const SourceFile& file) override;
};
