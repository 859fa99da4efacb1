// Metrics rule: a type may declare at most `maxMemberCount` members of one kind (methods or
// functions, which the catalogue sets): counts the tokens of that kind from Type to the first
// End Type after it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base_rule.h"
#include "rules/token_spans.h"

class Metrics_TypeMemberCountRule : public RuleOf<Metrics_TypeMemberCountRule> {
  public:
    // Counts the tokens of `memberKind`: TokenKind::MethodKw or TokenKind::FunctionKw.
    explicit Metrics_TypeMemberCountRule(TokenKind memberKind);

    int32_t maxMemberCount = 15;

    bool looksAtToken(TokenKind kind) const override;
    void checkToken(const TToken& token, const TLexer& lexer, int index,
                    const SourceFile& file) override;
    // Starts a new file: the spans of the last one are forgotten.
    void checkFile(const SourceFile& file) override;

    TokenKind memberKind() const { return _memberKind; }
    // "Type <typeName> has too many <member word>s. [<count>/<maxMemberCount>]".
    std::string _buildMessageForLine(std::string_view typeName, int count) const;

  private:
    TokenKind _memberKind;
    std::string_view _memberWord;  // "method" or "function"
    TokenSpans _spans;             // each type's span, found once per file
};
