// Style rule: Throw must throw an object of a custom type, not a string literal.
#pragma once

#include "engine/base_rule.h"

class Style_StringExceptionsRule : public RuleOf<Style_StringExceptionsRule> {
  public:
    bool looksAtToken(TokenKind kind) const override;
    std::string_view looksAtWord() const override;
    void checkToken(const TToken& token, const TLexer& lexer, int index,
                    const SourceFile& file) override;
};
