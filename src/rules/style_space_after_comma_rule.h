// Style rule: a comma must be followed by a blank.
#pragma once

#include "engine/base_rule.h"

class Style_SpaceAfterCommaRule : public BaseRule {
  public:
    bool looksAtToken(int kind) const override;
    int checkToken(const TToken& token, const TLexer& lexer, int index,
                   const SourceFile& file) override;
    // Fixed by one blank after the comma (a tab there becomes that blank); a comma that ends its
    // line keeps no fix, since a blank there would be trailing whitespace.
    bool isFixable() const override { return true; }
};
