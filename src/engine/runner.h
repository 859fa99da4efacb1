// The inspection loop: has the inspector inspect each source file and hands each file's result to
// the reporter in source order, then returns the run's result. Files are read, checked and
// rendered on several threads when more than one job is asked for, by the same path as on one:
// the reporter sees every call in source order, exactly as in a run on one thread.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/object.h"
#include "engine/run_result.h"

class BaseReporter;
class BaseRule;
class OffenseFilter;

class FileInspector;

// What a run does to the files it inspects: nothing, fix them in place, or show the fixes as a
// unified diff.
enum class FixMode { Off, Write, Diff };

class Runner : public Object {
  public:
    // Where the files' results go (not owned); without one the run only counts.
    Runner& setReporter(BaseReporter* reporter);
    Runner& setSources(std::vector<std::string> sources);
    // Calls add(path, outsideLink) once for each source, in order; `outsideLink` is the file a
    // link leads to outside the tree the user named, or "" (see setUnwritableLinks).
    using SourceWalk =
        std::function<void(const std::function<void(std::string path, std::string outsideLink)>&)>;
    // Sources that are found while the run goes, in place of setSources: the workers start on
    // the first one the walk hands out, and the reporter hears of the run (beforeScan) when the
    // walk has ended. No two of them may have the same real path (each is listed on its own).
    Runner& setSourceWalk(SourceWalk walk);
    // Adds `path` to the sources with `text` as its contents, which are then not read from the
    // file system (the file need not exist): a text read from standard input, say.
    Runner& addSourceText(std::string path, std::string text);
    // The rules of the run in rule order, enabled or not: disabled ones are skipped.
    Runner& setRules(std::vector<BaseRule*> rules);
    // Each file's offenses pass through the filters, in order of addition (not owned). With more
    // than one job, filters are called from several threads at once, each call for a file of its
    // own.
    Runner& addFilter(OffenseFilter* filter);
    // How many threads inspect (and fix) files: 1 is the serial run, 0 (the default) one per
    // hardware thread. Each thread checks with its own copies of the rules. Texts given in place
    // of files are inspected on one thread.
    Runner& setJobs(int jobs);
    // The module directory (brl.mod, pub.mod...), "" when not known: with it, the rules know
    // what each file's imports declare.
    Runner& setModuleDirectory(std::string directory);
    // Off by default. A source given as text is fixed in memory: fixedText() then holds the
    // result (FixMode::Write), or the result's diff its diff (FixMode::Diff).
    Runner& setFixMode(FixMode mode);
    // Sources that are inspected but never written, each with the file a link leads to (outside
    // the tree the user named): a fix of one is warned about, and left out of the diff.
    Runner& setUnwritableLinks(std::map<std::string, std::string> links);
    // Whether fixing makes the unsafe fixes too; off by default.
    Runner& setUnsafeFixes(bool on);
    // Inspects every source, handing the reporter beforeScan and each file's report; the run's
    // counts, and the diff under FixMode::Diff. The reporter's afterScan is the caller's, once
    // it has added what only it knows (what a baseline left out).
    RunResult execute();
    // Under FixMode::Write, the text given for `path` as its fixes left it (the given text when
    // there was nothing to fix); nullptr for a path given no text.
    const std::string* fixedText(const std::string& path) const;

  private:
    struct Examined;
    struct Source;
    // Inspects, or fixes as the mode says, the source with `inspector`, touching nothing
    // shared: what it found, its diff and its warnings wait in the result to be delivered.
    Examined examineFile(FileInspector& inspector, const Source& source) const;
    Examined fixFile(FileInspector& inspector, const std::string& path,
                     const std::string& outsideLink) const;
    // Fixes the text given for `path` in memory; the fixed text waits in the result.
    Examined fixText(FileInspector& inspector, const std::string& path,
                     const std::string& text) const;

    BaseReporter* _reporter = nullptr;  // not owned
    FixMode _fixMode = FixMode::Off;
    bool _unsafeFixes = false;
    std::vector<std::string> _sources;
    SourceWalk _walk;                           // in place of _sources when set
    std::map<std::string, std::string> _texts;  // path -> contents given in place of the file's
    std::map<std::string, std::string> _unwritableLinks;  // path -> the file the link leads to
    std::map<std::string, std::string> _fixedTexts;       // path -> its given text as fixed
    std::vector<BaseRule*> _rules;                        // not owned
    std::vector<OffenseFilter*> _filters;                 // not owned
    int _jobs = 0;
    std::string _moduleDirectory;
};
