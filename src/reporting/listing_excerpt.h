// What the listing shows of an offense besides its message, made from the offense's line and
// byte range in the form of the line its rule chose: the column after the line number, the
// excerpt under the message and the span of the excerpt the carets mark.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/offense.h"

struct ListingExcerpt {
    // Counted from 1 in the excerpt's terms (a tab four columns in an expanded line); the byte
    // column where no expanded line is shown.
    int column = 0;
    // How many characters of the excerpt from `column` on the carets mark; 0 marks nothing.
    int length = 0;
    // The text shown under the message; "" shows none.
    std::string_view text;
};

// Makes the excerpts of the offenses of a file, which come by line: the expanded form of a line
// and where its tabs lie are worked out once for all the offenses that share the line, so that a
// long line with many offenses costs its length once.
class ListingExcerpts {
  public:
    // The excerpt of `offense`; its text lives as long as the offense and until the next call.
    ListingExcerpt of(const Offense& offense);

  private:
    // The line last expanded, by the place of its shared copy.
    const char* _line = nullptr;
    std::size_t _size = 0;
    std::string _expanded;           // the line with its tabs as blanks; empty when it has none
    std::vector<std::size_t> _tabs;  // where the line's tabs lie, in order

    void expand(std::string_view line);
    // The expanded form of `line`, the line last expanded.
    std::string_view expanded(std::string_view line) const;
    // The width of the line's first `bytes` bytes with tabs as four columns; past the line's end
    // each byte is one column more.
    std::int64_t widthOf(std::size_t bytes) const;
};
