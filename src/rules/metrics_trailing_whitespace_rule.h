// Metrics rule: a line must not end in blanks or tabs (lines holding only those are left alone).
#pragma once

#include <string_view>

#include "engine/base_rule.h"

class Metrics_TrailingWhitespaceRule : public RuleOf<Metrics_TrailingWhitespaceRule> {
  public:
    bool looksAtToken(TokenKind kind) const override;
    void checkFile(const SourceFile& file) override;

    // The line without one final carriage return or line feed.
    std::string_view _normalizeLineEndings(std::string_view line) const;
    // Whether the line ends in a blank or a tab and holds more than characters 0 to 32.
    bool _lineHasTrailingWhitespace(std::string_view line) const;
    // The column of the first blank or tab of the trailing run: one past the last character that
    // is neither among positions length - 1 down to 1; 1 when those are all blanks or tabs, 0
    // for the empty line.
    int _findLastNoneWhitespaceCharacter(std::string_view line) const;
};
