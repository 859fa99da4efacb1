// Metrics rule: a method body may hold at most `maxLineCount` non-blank lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base_rule.h"
#include "rules/token_spans.h"

class Metrics_MethodLengthRule : public RuleOf<Metrics_MethodLengthRule> {
  public:
    int32_t maxLineCount = 35;

    bool looksAtToken(TokenKind kind) const override;
    void checkToken(const TToken& token, const TLexer& lexer, int index,
                    const SourceFile& file) override;
    // Starts a new file: the spans of the last one are forgotten.
    void checkFile(const SourceFile& file) override;

    // "Method `<methodName>` has too many lines. [<lines>/<maxLineCount>]".
    virtual std::string _buildMessageForLine(std::string_view methodName, int lines) const;

  private:
    TokenSpans _spans;  // each method's span, found once per file
};
