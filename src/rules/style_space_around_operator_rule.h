// Style rule: the arithmetic operators + - * / need a blank on both sides; a sign (+ or - before
// its operand) is no operator and needs none.
#pragma once

#include <string>
#include <string_view>

#include "engine/base_rule.h"

class Style_SpaceAroundOperatorRule : public RuleOf<Style_SpaceAroundOperatorRule> {
  public:
    bool looksAtToken(TokenKind kind) const override;
    void checkToken(const TToken& token, const TLexer& lexer, int index,
                    const SourceFile& file) override;

    // Whether tokens of this kind are checked: the four one-character arithmetic operators only
    // (compound assignments, "++", "--", comparisons and word operators are not).
    virtual bool _isOperatorToken(TokenKind kind) const;
    // Whether the character before or the one after position `column` (from 1) of the line is
    // not a blank. Positions outside the line count as not a blank; a tab is not a blank.
    virtual bool _tokenIsMissingSpace(std::string_view line, int column) const;
    // Whether a + or - at `index` is a sign rather than a binary operator, which the rule neither
    // reports nor fixes: the token before it on its line is none, an operator, a comparison, a
    // compound assignment, "(", "[", "," or ";", or one of Return Step To Then Else And Or Not
    // Mod Shl Shr Sar Case Until While If ElseIf Throw; or that token is a name that starts its
    // statement, with a blank before the sign and none after it ("Move -1, 2").
    virtual bool _isSign(const TLexer& lexer, int index) const;

  private:
    // The message is made here, in a buffer kept from one offense to the next: mostly it is the
    // last one again and is then not stored anew.
    std::string _message;
};
