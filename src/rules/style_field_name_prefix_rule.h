// Style rule: a field name must not carry the forbidden prefix, "m_" by default; a plain "_" is
// the house style.
#pragma once

#include <string>

#include "engine/base_rule.h"

class Style_FieldNamePrefixRule : public RuleOf<Style_FieldNamePrefixRule> {
  public:
    std::string forbiddenPrefix = "m_";  // letter case matters; "" forbids nothing

    bool looksAtToken(TokenKind kind) const override;
    std::string_view looksAtWord() const override;
    void checkToken(const TToken& token, const TLexer& lexer, int index,
                    const SourceFile& file) override;

    // "Field name `<name>` should not start with <forbiddenPrefix>, prefer just _".
    virtual std::string _getMessage(const TToken& token) const;
};
