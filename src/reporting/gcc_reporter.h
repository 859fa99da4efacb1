// The "gcc" reporter: one line per offense, "path:line:column: warning: message [rule]" ("error:"
// for errors), in the listing's order and nothing else: the form compilers print, which editors'
// problem matchers, vim's quickfix list and output panes read. The column is the byte column.
#pragma once

#include "reporting/report_listing.h"

class GccReporter : public StreamingReporter {
  public:
    std::string renderFile(const FileReport& file) const override;
    void afterScan(const RunResult& result) override;
    // The line of one offense, without its line end.
    static std::string FormatOffense(const Offense& offense);
};
