// The "github" reporter: GitHub Actions workflow commands, one per offense in the listing's order,
// "::warning file=…,line=…,col=…,endColumn=…,title=rule::message" ("::error" for errors), so that
// a workflow step shows each offense on its line of the pull request.
#pragma once

#include <string>
#include <string_view>

#include "engine/base_reporter.h"

class GithubReporter : public BaseReporter {
  public:
    bool hidesBanner() const override { return true; }
    int afterScan() override;

    static std::string FormatOffense(const Offense& offense);
    // The command syntax reserves "%", carriage return and line feed in a message, and ":" and
    // "," as well in a property value; each becomes "%" and its two hex digits.
    static std::string EscapeData(std::string_view text);
    static std::string EscapeProperty(std::string_view text);
};
