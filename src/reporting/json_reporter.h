// The "json" reporter: one JSON document for the whole run, in the listing's order,
//   {"knurl": VERSION,
//    "files": [{"path": P, "offenses": [{"rule": R, "severity": "convention" | "error",
//               "message": M, "line": L, "column": C, "end_column": E, "source": LINE}]}],
//    "summary": {"files": N, "offenses": N}}
// with every inspected file listed (an empty list when clean). Columns are byte columns counted
// from 1 in the source line as stored, end_column the one just past the marked bytes. Bytes that
// are not UTF-8 become U+FFFD, so the document is valid JSON whatever the sources hold. Each
// file's entry is made where the file was inspected and written in its turn.
#pragma once

#include <string>
#include <vector>

#include "reporting/report_listing.h"

class JsonReporter : public StreamingReporter {
  public:
    bool listsWithheld() const override { return true; }
    void beforeScan(const std::vector<std::string>& files) override;
    std::string renderFile(const FileReport& file) const override;
    void afterScan(const RunResult& result) override;

  protected:
    void writePart(std::string_view part) override;
};
