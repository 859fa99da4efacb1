// A baseline: how many offenses each rule found in each file when it was written, so that a run
// reports only what is new. Offenses are counted, not matched one by one (an edit moves lines):
// in a file, a rule's offenses are left out while there are no more of them than recorded; when
// there are more, all of that rule's offenses in that file are reported.
//
// The file is JSON, keys sorted, one entry per line, so that it diffs well under version control:
//   { "files": { "src/a.bmx": { "style/space_after_comma": 3 } }, "version": 1 }
// File paths are relative to the launch directory ("/"-separated); files outside it keep their
// full path.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "core/errors.h"
#include "engine/offense_filter.h"

// A baseline file that cannot be read, parsed or written; the text names the file.
class BaselineException : public KnurlException {
  public:
    using KnurlException::KnurlException;
};

class Baseline {
  public:
    static constexpr int VERSION = 1;
    // file key -> rule -> count; std::map keeps both levels sorted by bytes.
    using Counts = std::map<std::string, std::map<std::string, std::size_t>>;

    Counts counts;

    // Raises BaselineException naming `path` when the file cannot be read or is no baseline.
    static Baseline Load(const std::string& path);
    // `source` names the text in error messages.
    static Baseline Parse(std::string_view text, const std::string& source);
    // The JSON text, ending with a line feed.
    std::string toJson() const;
    // Raises BaselineException when the file cannot be written.
    void save(const std::string& path) const;

    // The key of a file: its path relative to `launchDirectory` when it lies below it.
    static std::string FileKey(std::string_view fullPath, std::string_view launchDirectory);
};

// Counts the offenses that reach it, per file and rule, into a baseline to be written. A file
// seen more than once (each pass of --fix) is recorded as it was seen last.
class BaselineRecorder : public OffenseFilter {
  public:
    explicit BaselineRecorder(std::string launchDirectory)
        : _launchDirectory(std::move(launchDirectory)) {}
    using OffenseFilter::filter;
    void filter(const SourceFile& file, const TLexer& lexer, OffenseList& offenses,
                OffenseList* withheld) override;
    Baseline baseline() const;

  private:
    std::string _launchDirectory;
    mutable std::mutex _mutex;
    Baseline _baseline;
};

// Leaves out the offenses the baseline covers and counts how many it left out, a file seen more
// than once counting as it was seen last.
class BaselineFilter : public OffenseFilter {
  public:
    BaselineFilter(Baseline baseline, std::string launchDirectory);
    using OffenseFilter::filter;
    void filter(const SourceFile& file, const TLexer& lexer, OffenseList& offenses,
                OffenseList* withheld) override;
    std::size_t leftOut() const;

  private:
    Baseline _baseline;
    std::string _launchDirectory;
    mutable std::mutex _mutex;
    std::map<std::string, std::size_t> _leftOutByFile;
    std::size_t _leftOut = 0;
};
