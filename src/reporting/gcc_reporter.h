// The "gcc" reporter: one line per offense, "path:line:column: warning: message [rule]" ("error:"
// for errors), in the listing's order and nothing else: the form compilers print, which editors'
// problem matchers, vim's quickfix list and output panes read. The column is the byte column.
#pragma once

#include "engine/base_reporter.h"

class GccReporter : public BaseReporter {
  public:
    bool hidesBanner() const override { return true; }
    int afterScan() override;

    // The line of one offense, without its line end.
    static std::string FormatOffense(const Offense& offense);
};
