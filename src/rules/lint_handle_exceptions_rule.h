// Lint rule: a Catch clause must handle what it catches; an empty handler is reported.
#pragma once

#include "engine/base_rule.h"

class Lint_HandleExceptionsRule : public RuleOf<Lint_HandleExceptionsRule> {
  public:
    bool looksAtToken(TokenKind kind) const override;
    void checkToken(const TToken& token, const TLexer& lexer, int index,
                    const SourceFile& file) override;

    // From the Catch at `index` to where its handler starts: 4 past "Catch name:Type", 3 past
    // "Catch name" and its line break.
    virtual int _getBlockStartOffset(const TLexer& lexer, int index) const;
    // True when the first token of a handler already ends it (End Try, Catch or Finally).
    virtual bool _catchBlockIsEmpty(const TToken& token) const;
};
