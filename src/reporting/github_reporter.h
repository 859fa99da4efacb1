// The "github" reporter: GitHub Actions workflow commands, one per offense in the listing's order,
// "::warning file=…,line=…,col=…,endColumn=…,title=rule::message" ("::error" for errors), so that
// a workflow step shows each offense on its line of the pull request.
#pragma once

#include <string>
#include <string_view>

#include "reporting/report_listing.h"

class GithubReporter : public StreamingReporter {
  public:
    std::string renderFile(const FileReport& file) const override;
    void afterScan(const RunResult& result) override;

    static std::string FormatOffense(const Offense& offense);
    // The command syntax reserves "%", carriage return and line feed in a message, and ":" and
    // "," as well in a property value; each becomes "%" and its two hex digits.
    static std::string EscapeData(std::string_view text);
    static std::string EscapeProperty(std::string_view text);
};
