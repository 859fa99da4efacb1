// A step between the rules and the reporter: it sees all of one file's offenses at once, with
// the file and its tokens, and may drop, change or add offenses before they are reported.
#pragma once

#include <memory>
#include <vector>

#include "engine/offense.h"

class SourceFile;
class TLexer;

using OffenseList = std::vector<std::unique_ptr<Offense>>;

class OffenseFilter {
  public:
    virtual ~OffenseFilter() = default;
    // Filters `offenses`. An offense the filter withholds (a suppressed one, say) is moved to
    // `withheld`, marked with why, when the caller keeps them (non-null), else dropped.
    virtual void filter(const SourceFile& file, const TLexer& lexer, OffenseList& offenses,
                        OffenseList* withheld) = 0;
    void filter(const SourceFile& file, const TLexer& lexer, OffenseList& offenses) {
        filter(file, lexer, offenses, nullptr);
    }

  protected:
    // Takes the offenses `matches` picks out of `offenses`, in order, into `withheld` marked
    // `why` (or drops them); the number taken.
    template <class Matches>
    static std::size_t withhold(OffenseList& offenses, OffenseList* withheld, Withheld why,
                                Matches&& matches) {
        std::size_t kept = 0;
        const std::size_t count = offenses.size();
        for (std::size_t i = 0; i < count; ++i) {
            std::unique_ptr<Offense>& offense = offenses[i];
            if (offense && matches(*offense)) {
                if (withheld) {
                    offense->withheld = why;
                    withheld->push_back(std::move(offense));
                }
                continue;
            }
            if (kept != i) offenses[kept] = std::move(offense);
            ++kept;
        }
        offenses.resize(kept);
        return count - kept;
    }
};
