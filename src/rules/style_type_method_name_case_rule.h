// Style rule: a method name (other than New) must start with a lower-case letter, leading
// underscores aside.
#pragma once

#include <string>

#include "engine/base_rule.h"

class Style_TypeMethodNameCaseRule : public RuleOf<Style_TypeMethodNameCaseRule> {
  public:
    bool looksAtToken(int kind) const override;
    int checkToken(const TToken& token, const TLexer& lexer, int index,
                   const SourceFile& file) override;

    // "First letter of method name `<name>` should be lower-case".
    virtual std::string _getMessage(const TToken& token) const;
};
