// The "sarif" reporter: a SARIF 2.1.0 log of the run, which code-scanning services and SARIF
// viewers read. The tool names its version and rules (id, description, default level); each
// offense is a result with its rule, level, message and region (line, UTF-16 column and the
// column just past the marked text). A file below the launch directory is a URI relative to
// SRCROOT, the launch directory; any other an absolute file URI. Each file's results are made
// where the file was inspected and written in their turn.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "reporting/report_listing.h"
#include "reporting/rule_catalog.h"

class SarifReporter : public StreamingReporter {
  public:
    bool listsWithheld() const override { return true; }
    void setRuleNames(const std::vector<std::string>& names) override;
    void prepareScan() override;
    void beforeScan(const std::vector<std::string>& files) override;
    std::string renderFile(const FileReport& file) const override;
    void afterScan(const RunResult& result) override;
    // A path as a URI reference: every byte other than unreserved characters and "/" as "%XX".
    static std::string EncodeUri(std::string_view path);

  protected:
    void writePart(std::string_view part) override;

  private:
    // The rules the log describes: every rule knurl knows, then any other rule of the run, each
    // with its index for the results.
    std::vector<std::string> _extraRules;
    std::map<std::string, std::size_t, std::less<>> _ruleIndex;
    std::vector<ReportedRule> _rules;  // by index, from prepareScan
    bool _prepared = false;
    std::string _after;  // the document after its results
};
