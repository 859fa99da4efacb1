// Style rule: the name declared by Const must follow its convention, upper case by default.
#pragma once

#include <string>

#include "engine/base_rule.h"
#include "rules/rule_text.h"

class Style_UppercaseConstantsRule : public RuleOf<Style_UppercaseConstantsRule> {
  public:
    NameCase nameCase = NameCase::Upper;

    bool looksAtToken(TokenKind kind) const override;
    void checkToken(const TToken& token, const TLexer& lexer, int index,
                    const SourceFile& file) override;

    // True when the token's text follows the convention (for upper: upper-casing it changes
    // nothing).
    virtual bool _isTokenUppercase(const TToken& token) const;
    // "Constant name `<name>` should be uppercase" (PascalCase, camelCase for the others).
    virtual std::string _getMessage(const TToken& token) const;
};
