// Style rule: the name declared by Type must start with the prefix, an upper-case T by default.
#pragma once

#include <string>

#include "engine/base_rule.h"

class Style_TypeNamePrefixRule : public RuleOf<Style_TypeNamePrefixRule> {
  public:
    std::string prefix = "T";  // letter case matters; "" asks for none

    bool looksAtToken(TokenKind kind) const override;
    void checkToken(const TToken& token, const TLexer& lexer, int index,
                    const SourceFile& file) override;
};
