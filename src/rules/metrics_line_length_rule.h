// Metrics rule: a line, shown with each tab as four blanks, may be at most `maxLineLength` long.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base_rule.h"

class Metrics_LineLengthRule : public RuleOf<Metrics_LineLengthRule> {
  public:
    int32_t maxLineLength = 120;

    bool looksAtToken(TokenKind kind) const override;
    void checkFile(const SourceFile& file) override;

    // Both measure the line as shown, a tab counting four characters.
    bool _lineIsTooLong(std::string_view line) const;
    // "Line is too long. [<length>/<maxLineLength>]".
    std::string _buildMessageForLine(std::string_view line) const;
};
