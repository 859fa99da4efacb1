// Style rule: the arithmetic operators + - * / need a blank on both sides.
#pragma once

#include <string_view>

#include "engine/base_rule.h"

class Style_SpaceAroundOperatorRule : public RuleOf<Style_SpaceAroundOperatorRule> {
  public:
    bool looksAtToken(int kind) const override;
    int checkToken(const TToken& token, const TLexer& lexer, int index,
                   const SourceFile& file) override;

    // Whether tokens of this kind are checked: the four one-character arithmetic operators only
    // (compound assignments, "++", "--", comparisons and word operators are not).
    virtual bool _isOperatorToken(int kind) const;
    // Whether the character before or the one after position `column` (from 1) of the line is
    // not a blank. Positions outside the line count as not a blank; a tab is not a blank.
    virtual bool _tokenIsMissingSpace(std::string_view line, int column) const;
    // Whether a + or - at `index` is a sign rather than a binary operator: it does not follow
    // an operand (a name, a literal, a closing bracket, Self, Null, a type tag such as `%`...), or
    // it follows a statement word that begins an expression (Return, Step, Throw, Assert), or it
    // starts the first argument of a call without brackets ("Move -1, 2").
    virtual bool _isSign(const TLexer& lexer, int index) const;
};
