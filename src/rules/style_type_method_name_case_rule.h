// Style rule: a method name (other than New) must start with a lower-case letter, leading
// underscores aside.
#pragma once

#include <string>

#include "engine/base_rule.h"

class Style_TypeMethodNameCaseRule : public BaseRule {
  public:
    bool looksAtToken(int kind) const override;
    int checkToken(const TToken& token, const TLexer& lexer, int index,
                   const SourceFile& file) override;
    // Fixed by writing the first letter of the method name in lower case where it is declared.
    bool isFixable() const override { return true; }

    // "First letter of method name `<name>` should be lower-case".
    virtual std::string _getMessage(const TToken& token) const;
};
