// Common base of the rules that limit how many members of one kind (methods, functions) a type
// declares: counts the tokens of that kind from Type to the first End Type after it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base_rule.h"
#include "rules/token_spans.h"

class Metrics_TypeMemberCountRule : public BaseRule {
  public:
    int32_t maxMemberCount = 15;
    int32_t memberType = 0;      // the token kind counted
    std::string memberTypeName;  // the members' word in the message, e.g. "method"

    bool looksAtToken(int kind) const override;
    int checkToken(const TToken& token, const TLexer& lexer, int index,
                   const SourceFile& file) override;
    // Starts a new file: the spans of the last one are forgotten.
    int checkFile(const SourceFile& file) override;

    // Sets the three fields above from the subclass's own limit, before each type is checked.
    virtual int configure() = 0;
    // "Type <typeName> has too many <memberTypeName>s. [<count>/<maxMemberCount>]".
    virtual std::string _buildMessageForLine(std::string_view typeName, int count) const;

  private:
    TokenSpans _spans;  // each type's span, found once per file
};
