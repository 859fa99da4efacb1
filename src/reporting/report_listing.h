// What the machine-readable reporters share: the offenses of a file as they list them, paths as
// an editor opens them from the launch directory, and the writer that puts the files' parts out
// in the listing's order while the scan runs.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base_reporter.h"
#include "engine/run_result.h"

// The path of a file for a report: relative to the launch directory when the file lies below
// it, else the full path.
std::string ReportPath(std::string_view fullPath);

// The source line an offense lies on, without a carriage return; "" when it has none.
std::string_view SourceLineOf(const Offense& offense);

// A file's offenses by line as the machine formats list them: those that --fix corrected are no
// longer in the file and are left out; with `withheld`, the offenses the filters withheld come
// after the reported ones of their line.
std::vector<const Offense*> ListedOffenses(const FileReport& file, bool withheld = false);

// The UTF-16 code units of a line's first `bytes` bytes, as a column counts them in tools that
// count so (SARIF's default): a byte that is not part of valid UTF-8 is one unit.
std::size_t Utf16Units(std::string_view line, std::size_t bytes);

// A JSON document dumped with the string `marker` as one of its values, cut around that value:
// what comes before it and what comes after.
struct DocumentEnds {
    std::string before;
    std::string after;
};
DocumentEnds CutAround(std::string_view document, std::string_view marker);

// Writes the parts of a report in the listing's order (the files' ranks) while they arrive in
// source order: a part whose turn has come goes out at once, a later one waits for its turn.
class RankedParts {
  public:
    // `write` is called with each part in rank order, `rank` included; every rank from 0 up
    // comes exactly once.
    template <class Write>
    void add(std::size_t rank, std::string part, Write&& write) {
        if (rank != _next) {
            _waiting.emplace(rank, std::move(part));
            return;
        }
        write(std::string_view(part));
        ++_next;
        for (auto found = _waiting.find(_next); found != _waiting.end();
             found = _waiting.find(_next)) {
            write(std::string_view(found->second));
            _waiting.erase(found);
            ++_next;
        }
    }
    // How many parts went out.
    std::size_t written() const { return _next; }

  private:
    std::size_t _next = 0;
    std::map<std::size_t, std::string> _waiting;
};

// The base of the reporters for tools: no banner, and each file's part written out in the
// listing's order as soon as its turn comes, so that no report is held whole in memory.
class StreamingReporter : public BaseReporter {
  public:
    bool hidesBanner() const override { return true; }
    void addFile(FileReport& file, std::string rendered) override;

  protected:
    // Writes one part in its turn; by default as it is, nothing for an empty part.
    virtual void writePart(std::string_view part);
    // Writes bytes to the output as they are.
    static void writeOut(std::string_view text);
    std::size_t _partsWritten = 0;  // the non-empty parts written so far

  private:
    RankedParts _parts;
};

// Appends `text` as a JSON string, quotes included, as the JSON library writes it with UTF-8
// kept and bad bytes replaced: `"` `\` and the control characters escaped (\b \f \n \r \t, the
// others as \u00xx), each maximal invalid UTF-8 sequence as one U+FFFD.
void AppendJsonString(std::string& out, std::string_view text);
