// Style rule: a field name must not carry the "m_" prefix; a plain "_" is the house style.
#pragma once

#include <string>

#include "engine/base_rule.h"

class Style_FieldNamePrefixRule : public RuleOf<Style_FieldNamePrefixRule> {
  public:
    bool looksAtToken(int kind) const override;
    int checkToken(const TToken& token, const TLexer& lexer, int index,
                   const SourceFile& file) override;

    // "Field name `<name>` should not start with m_, prefer just _".
    virtual std::string _getMessage(const TToken& token) const;
};
