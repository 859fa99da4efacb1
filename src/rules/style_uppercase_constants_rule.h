// Style rule: the name declared by Const must be written in upper case.
#pragma once

#include <string>

#include "engine/base_rule.h"

class Style_UppercaseConstantsRule : public RuleOf<Style_UppercaseConstantsRule> {
  public:
    bool looksAtToken(int kind) const override;
    int checkToken(const TToken& token, const TLexer& lexer, int index,
                   const SourceFile& file) override;

    // True when upper-casing the token's text changes nothing.
    virtual bool _isTokenUppercase(const TToken& token) const;
    // "Constant name `<name>` should be uppercase".
    virtual std::string _getMessage(const TToken& token) const;
};
