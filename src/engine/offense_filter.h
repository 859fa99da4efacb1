// A step between the rules and the reporter: it sees all of one file's offenses at once, with
// the file and its tokens, and may drop, change or add offenses before they are reported.
#pragma once

#include <memory>
#include <vector>

#include "engine/offense.h"

class SourceFile;
class TLexer;

class OffenseFilter {
  public:
    virtual ~OffenseFilter() = default;
    virtual void filter(const SourceFile& file, const TLexer& lexer,
                        std::vector<std::unique_ptr<Offense>>& offenses) = 0;
};
