// What the machine-readable reporters share: the files and offenses in the listing's order, paths
// as an editor opens them from the launch directory, and the list of inspected files.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base_reporter.h"

// The path of a file for a report: relative to the launch directory when the file lies below
// it, else the full path.
std::string ReportPath(std::string_view fullPath);

// The source line an offense lies on, without a carriage return; "" when it has none.
std::string_view SourceLineOf(const Offense& offense);

struct FileListing {
    std::string path;  // the full path
    std::vector<const Offense*> offenses;
};

// Every file in ascending byte order of its full path, each with its offenses by line (stable:
// one line's offenses in reporting order), as the console listing orders them. Offenses that
// --fix corrected are no longer in the file and are left out. `inspected` adds the files
// without offenses; `withheld` adds the offenses the filters withheld, after the reported ones
// of their line.
std::vector<FileListing> ListingOrder(const BaseReporter& reporter,
                                      const std::set<std::string>& inspected = {},
                                      bool withheld = false);

// How many offenses --fix corrected.
std::size_t CorrectedCount(const BaseReporter& reporter);

// The UTF-16 code units of a line's first `bytes` bytes, as a column counts them in tools that
// count so (SARIF's default): a byte that is not part of valid UTF-8 is one unit.
std::size_t Utf16Units(std::string_view line, std::size_t bytes);

// The files a run inspected, by full path, as the runner announces them.
class InspectedFiles {
  public:
    void add(const std::string& path);
    const std::set<std::string>& paths() const { return _paths; }

  private:
    std::set<std::string> _paths;
};
