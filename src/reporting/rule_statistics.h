// --statistics: what a run found, counted per rule, as the one table a user reads first on old
// code. Counted from the offenses the reporter received, each once (a fixing run inspects a file
// several times), so that what suppression comments and the baseline leave out does not count.
#pragma once

#include <map>
#include <string>

#include "engine/offense.h"

class RuleStatistics {
  public:
    // Whether an offense whose fix is unsafe counts as fixable (--unsafe-fixes).
    explicit RuleStatistics(bool unsafeFixes) : _unsafeFixes(unsafeFixes) {}

    void add(const Offense& offense);

    // One line per rule that found something, most offenses first (then by name): the count,
    // how many of them a fix would mend, the name, and how many more an unsafe fix would mend
    // when --unsafe-fixes is not given. A header line first; "No offenses." when none.
    std::string text() const;
    // The same rows as one JSON document, ending with a line feed:
    // {"statistics": [{"rule", "count", "fixable", "unsafeFixable"}]}.
    std::string json() const;

  private:
    struct Count {
        long offenses = 0;
        long fixable = 0;
        long unsafeOnly = 0;  // fixable by an unsafe fix that was not asked for
    };
    std::map<std::string, Count> _counts;
    bool _unsafeFixes;
};
