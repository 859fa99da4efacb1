// The "sarif" reporter: a SARIF 2.1.0 log of the run, which code-scanning services and SARIF
// viewers read. The tool names its version and rules (id, description, default level); each
// offense is a result with its rule, level, message and region (line, byte column and the column
// just past the marked bytes). A file below the launch directory is a URI relative to SRCROOT,
// the launch directory; any other an absolute file URI.
#pragma once

#include <string>

#include "engine/base_reporter.h"
#include "reporting/report_listing.h"

class SarifReporter : public BaseReporter {
  public:
    bool hidesBanner() const override { return true; }
    bool listsWithheld() const override { return true; }
    int afterScan() override;

    std::string document() const;
    // A path as a URI reference: every byte other than unreserved characters and "/" as "%XX".
    static std::string EncodeUri(std::string_view path);
};
