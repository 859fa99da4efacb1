// Style rule: a field whose name starts with "_" must go on in the case of its convention, a
// lower-case letter by default.
#pragma once

#include <string>

#include "engine/base_rule.h"
#include "rules/rule_text.h"

class Style_PrivateFieldNameCasePrefixRule : public RuleOf<Style_PrivateFieldNameCasePrefixRule> {
  public:
    NameCase nameCase = NameCase::Camel;  // camel or pascal

    bool looksAtToken(TokenKind kind) const override;
    std::string_view looksAtWord() const override;
    void checkToken(const TToken& token, const TLexer& lexer, int index,
                    const SourceFile& file) override;

    // "First letter of field name `<name>` should be lower-case" (upper-case for pascal).
    virtual std::string _getMessage(const TToken& token) const;
};
