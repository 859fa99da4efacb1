// Style rule: a field whose name starts with "_" must go on with a lower-case letter.
#pragma once

#include <string>

#include "engine/base_rule.h"

class Style_PrivateFieldNameCasePrefixRule : public RuleOf<Style_PrivateFieldNameCasePrefixRule> {
  public:
    bool looksAtToken(int kind) const override;
    int checkToken(const TToken& token, const TLexer& lexer, int index,
                   const SourceFile& file) override;

    // "First letter of field name `<name>` should be lower-case".
    virtual std::string _getMessage(const TToken& token) const;
};
