// The inspection loop: announces the scan to the reporter, has the parser inspect each source
// file and tells the reporter when each file and the whole scan are done. Files are read and
// checked on several threads when more than one job is asked for; the reporter still sees every
// call in listing order, exactly as in a run on one thread.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/object.h"

class BaseReporter;
class BaseRule;
class OffenseFilter;

class BmxParser;

// What a run does to the files it inspects: nothing, fix them in place, or show the fixes as a
// unified diff.
enum class FixMode { Off, Write, Diff };

class Runner : public Object {
  public:
    Runner& setReporter(BaseReporter* reporter);
    Runner& setSources(std::vector<std::string> sources);
    // Adds `path` to the sources with `text` as its contents, which are then not read from the
    // file system (the file need not exist): a text read from standard input, say.
    Runner& addSourceText(std::string path, std::string text);
    // Disabled rules are skipped by the parser.
    Runner& setEnabledRules(std::vector<BaseRule*> rules);
    // Each file's offenses pass through the filters, in order of addition (not owned). With more
    // than one job, filters are called from several threads at once, each call for a file of its
    // own.
    Runner& addFilter(OffenseFilter* filter);
    // How many threads inspect (and fix) files: 1 is the serial run, 0 (the default) one per
    // hardware thread. Each thread checks with its own copies of the rules. Texts given in place
    // of files are inspected on one thread.
    Runner& setJobs(int jobs);
    // Off by default. A source given as text is inspected, never fixed.
    Runner& setFixMode(FixMode mode);
    // Sources that are inspected but never written, each with the file a link leads to (outside
    // the tree the user named): a fix of one is warned about, and left out of the diff.
    Runner& setUnwritableLinks(std::map<std::string, std::string> links);
    // Whether fixing makes the unsafe fixes too; off by default.
    Runner& setUnsafeFixes(bool on);
    // Inspects every source; the number of files that could not be read or, when fixing, written.
    int execute();
    // Under FixMode::Diff, the diff of every file a fix would change, in source order. Paths
    // under the launch directory are named relative to it.
    const std::string& diff() const { return _diff; }

  private:
    struct FileResult;
    // Inspects, or fixes as the mode says, the file at `path` with `parser`, touching nothing
    // shared: what it found, its diff and its warnings wait in the result to be delivered.
    FileResult examineFile(BmxParser& parser, const std::string& path) const;
    // Hands a file's result to the reporter, the diff and the warnings, in that file's turn;
    // false when the file could not be read or written.
    bool deliverFile(BmxParser& parser, FileResult& result);
    // Turns the file's offenses into its listed text when they all lie in `fullPath` ("": the
    // file is not listed on its own).
    void listFile(FileResult& result, const std::string& fullPath) const;
    FileResult fixFile(BmxParser& parser, const std::string& path) const;

    BaseReporter* _reporter = nullptr;  // not owned
    FixMode _fixMode = FixMode::Off;
    bool _unsafeFixes = false;
    std::string _diff;
    std::vector<std::string> _sources;
    std::map<std::string, std::string> _texts;  // path -> contents given in place of the file's
    std::map<std::string, std::string> _unwritableLinks;  // path -> the file the link leads to
    std::vector<BaseRule*> _enabledRules;                 // not owned
    std::vector<OffenseFilter*> _filters;                 // not owned
    int _jobs = 0;
};
