// Style rule: a method name (other than New) must start in the case of its convention, lower
// case by default, leading underscores aside.
#pragma once

#include <string>

#include "engine/base_rule.h"
#include "rules/rule_text.h"

class Style_TypeMethodNameCaseRule : public RuleOf<Style_TypeMethodNameCaseRule> {
  public:
    NameCase nameCase = NameCase::Camel;  // camel or pascal

    bool looksAtToken(TokenKind kind) const override;
    void checkToken(const TToken& token, const TLexer& lexer, int index,
                    const SourceFile& file) override;

    // "First letter of method name `<name>` should be lower-case" (upper-case for pascal).
    virtual std::string _getMessage(const TToken& token) const;
};
