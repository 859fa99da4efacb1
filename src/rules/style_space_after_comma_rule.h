// Style rule: a comma must be followed by a blank.
#pragma once

#include "engine/base_rule.h"

class Style_SpaceAfterCommaRule : public RuleOf<Style_SpaceAfterCommaRule> {
  public:
    bool looksAtToken(TokenKind kind) const override;
    void checkToken(const TToken& token, const TLexer& lexer, int index,
                    const SourceFile& file) override;
};
