#include "engine/runner.h"

#include <algorithm>
#include <memory>

#include "collect/text_file.h"
#include "core/ordered_work.h"
#include "core/process_paths.h"
#include "core/warnings.h"
#include "engine/base_reporter.h"
#include "engine/base_rule.h"
#include "engine/bmx_parser.h"
#include "engine/fixer.h"
#include "engine/unified_diff.h"
#include "lexer/source_file.h"
#include "platform/path_ops.h"
#include "platform/platform.h"
#include "platform/replace_file.h"

Runner& Runner::setReporter(BaseReporter* reporter) {
    _reporter = reporter;
    return *this;
}

Runner& Runner::setSources(std::vector<std::string> sources) {
    _sources = std::move(sources);
    return *this;
}

Runner& Runner::addSourceText(std::string path, std::string text) {
    _sources.push_back(path);
    _texts[std::move(path)] = std::move(text);
    return *this;
}

Runner& Runner::setEnabledRules(std::vector<BaseRule*> rules) {
    _enabledRules = std::move(rules);
    return *this;
}

Runner& Runner::addFilter(OffenseFilter* filter) {
    if (filter) _filters.push_back(filter);
    return *this;
}

Runner& Runner::setUnsafeFixes(bool on) {
    _unsafeFixes = on;
    return *this;
}

Runner& Runner::setFixMode(FixMode mode) {
    _fixMode = mode;
    return *this;
}

Runner& Runner::setUnwritableLinks(std::map<std::string, std::string> links) {
    _unwritableLinks = std::move(links);
    return *this;
}

Runner& Runner::setJobs(int jobs) {
    _jobs = jobs;
    return *this;
}

namespace {
// What one worker thread checks with: its own copies of the rules, so that no rule state is
// shared between threads.
struct Worker {
    std::vector<std::unique_ptr<BaseRule>> rules;
    BmxParser parser;
};

// One worker per job, or none when a rule cannot be copied (then the run is serial).
std::vector<std::unique_ptr<Worker>> makeWorkers(unsigned jobs, const std::vector<BaseRule*>& rules,
                                                 const std::vector<OffenseFilter*>& filters,
                                                 bool keepsWithheld) {
    std::vector<std::unique_ptr<Worker>> workers;
    for (unsigned n = 0; n < jobs; ++n) {
        auto worker = std::make_unique<Worker>();
        for (const BaseRule* rule : rules) {
            if (!rule) continue;
            std::unique_ptr<BaseRule> copy = rule->copyRule();
            if (!copy) return {};
            worker->parser.addRule(copy.get());
            worker->rules.push_back(std::move(copy));
        }
        for (OffenseFilter* filter : filters)
            worker->parser.addFilter(filter);
        worker->parser.setKeepsWithheld(keepsWithheld);
        workers.push_back(std::move(worker));
    }
    return workers;
}
}  // namespace

struct Runner::FileResult {
    ExaminedFile examined;
    std::string diff;
    std::vector<std::string> warnings;
    // The file's part of the listing, made where it was inspected (listed set), in place of
    // `examined.offenses`.
    bool listed = false;
    std::string listedPath;
    std::string listing;
    std::size_t listedCount = 0;
    std::size_t listedUncorrected = 0;
};

namespace {
// Which sources may be listed on their own: those whose full path no other source shares (the
// offenses of two files of one path are listed merged by line) and that are read from disk.
std::vector<std::string> listablePaths(const std::vector<std::string>& sources) {
    std::vector<std::string> paths;
    paths.reserve(sources.size());
    for (const std::string& source : sources)
        paths.push_back(RealPath(source));
    std::vector<std::size_t> order(paths.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return paths[a] < paths[b]; });
    std::vector<bool> shared(paths.size(), false);
    for (std::size_t i = 1; i < order.size(); ++i)
        if (paths[order[i]] == paths[order[i - 1]]) shared[order[i]] = shared[order[i - 1]] = true;
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (shared[i]) paths[i].clear();
    return paths;
}
}  // namespace

void Runner::listFile(FileResult& result, const std::string& fullPath) const {
    if (fullPath.empty()) return;
    auto& offenses = result.examined.offenses;
    for (const auto& offense : offenses)
        if (!offense || offense->path() != fullPath) return;
    for (const auto& offense : offenses)
        if (!offense->corrected) ++result.listedUncorrected;
    result.listedCount = offenses.size();
    if (!offenses.empty()) result.listing = _reporter->listFile(offenses);
    // Let go of here, so the delivering thread has nothing to free.
    offenses.clear();
    result.listed = true;
    result.listedPath = fullPath;
}

Runner::FileResult Runner::examineFile(BmxParser& parser, const std::string& path) const {
    if (_fixMode != FixMode::Off) return fixFile(parser, path);
    FileResult result;
    result.examined = parser.examine(path);
    return result;
}

bool Runner::deliverFile(BmxParser& parser, FileResult& result) {
    for (const std::string& warning : result.warnings)
        Warn(warning);
    _diff += result.diff;
    if (result.listed) {
        _reporter->addListedFile(result.listedPath, std::move(result.listing), result.listedCount,
                                 result.listedUncorrected);
        return result.examined.readable;
    }
    return parser.deliver(result.examined);
}

int Runner::execute() {
    BmxParser parser;
    parser.setReporter(_reporter);
    const bool keepsWithheld = _reporter->listsWithheld();
    parser.setKeepsWithheld(keepsWithheld);
    int unreadable = 0;
    _reporter->beforeScan(_sources);
    // A text given in place of a file is a single source: it stays on this thread.
    const bool parallel = _texts.empty();
    const unsigned jobs =
        parallel ? unsigned(std::min<size_t>(EffectiveJobs(_jobs), _sources.size())) : 1;
    std::vector<std::unique_ptr<Worker>> workers;
    if (jobs > 1) workers = makeWorkers(jobs, _enabledRules, _filters, keepsWithheld);
    // Fixing keeps the offense objects: what was corrected is decided after the fix.
    const bool listing = _fixMode == FixMode::Off && _reporter->listsFiles();
    const std::vector<std::string> fullPaths =
        listing ? listablePaths(_sources) : std::vector<std::string>();
    if (!workers.empty()) {
        Platform::SettleAllocatorForThreads();
        const bool countOnly = _reporter->countsOnly();
        RunInOrder<FileResult>(
            _sources.size(), unsigned(workers.size()),
            [&](size_t index, unsigned worker) {
                FileResult result = examineFile(workers[worker]->parser, _sources[index]);
                if (countOnly) {
                    // Counted and let go of here, so the delivering thread has nothing to free.
                    for (const auto& offense : result.examined.offenses)
                        if (offense && !offense->corrected) ++result.examined.counted;
                    result.examined.offenses.clear();
                } else if (listing) {
                    listFile(result, fullPaths[index]);
                }
                return result;
            },
            [&](size_t index, FileResult& result) {
                _reporter->beforeFileScan(_sources[index]);
                if (!deliverFile(parser, result)) ++unreadable;
                _reporter->afterFileScan(_sources[index]);
            });
        _reporter->afterScan();
        return unreadable;
    }
    parser.addRules(_enabledRules);
    for (OffenseFilter* filter : _filters)
        parser.addFilter(filter);
    for (std::size_t index = 0; index < _sources.size(); ++index) {
        const std::string& path = _sources[index];
        _reporter->beforeFileScan(path);
        if (const auto given = _texts.find(path); given != _texts.end()) {
            parser.inspectText(path, given->second);
        } else {
            FileResult result = examineFile(parser, path);
            if (listing) listFile(result, fullPaths[index]);
            if (!deliverFile(parser, result)) ++unreadable;
        }
        _reporter->afterFileScan(path);
    }
    _reporter->afterScan();
    return unreadable;
}

namespace {
constexpr std::string_view kUnwritableRule = "lint/unwritable";

// The path as a diff names it: relative to the launch directory when it lies below it, so that
// `patch -p0` run there finds the file.
std::string diffLabel(const std::string& path) {
    const std::string& launch = ProcessPaths::launchDirectory();
    if (!launch.empty() && path.size() > launch.size() + 1 && path.starts_with(launch) &&
        (launch.back() == '/' || path[launch.size()] == '/'))
        return path.substr(launch.size() + (launch.back() == '/' ? 0 : 1));
    return path;
}

// The warning about a fix that did not go through to the end; "" when it did.
std::string outcomeWarning(const std::string& path, const FixResult& result) {
    if (result.outcome == FixResult::Outcome::Unsettled)
        return path + ": fixes still on offer after " + std::to_string(result.passes) +
               " passes; the file is left as after the last one";
    if (result.outcome == FixResult::Outcome::Unsafe)
        return path + ": a fix would have changed the code's tokens and was not made";
    return {};
}
}  // namespace

Runner::FileResult Runner::fixFile(BmxParser& parser, const std::string& path) const {
    FileResult file;
    const std::string fixedPath = FixPath(path);
    const std::optional<std::string> bytes = Platform::ReadFile(fixedPath);
    if (!bytes) {
        file.examined.offenses.push_back(BmxParser::unreadableOffense(path));
        return file;
    }
    file.examined.readable = true;
    FixResult result = FixText(parser, path, *bytes, kMaxFixPasses, _unsafeFixes);
    if (std::string warning = outcomeWarning(path, result); !warning.empty())
        file.warnings.push_back(std::move(warning));

    std::string failure;
    if (const auto link = _unwritableLinks.find(path);
        result.changed && link != _unwritableLinks.end()) {
        file.warnings.push_back(path + ": a link to " + link->second +
                                ", outside the directories named; inspected, not fixed");
        result.changed = false;
    }
    if (result.changed && _fixMode == FixMode::Diff) {
        file.diff = UnifiedDiff(diffLabel(RealPath(path)), *bytes, result.bytes);
    } else if (result.changed) {
        // Another program may have saved the file meanwhile: its work is never overwritten.
        const ReplaceResult written = ReplaceFileContents(fixedPath, *bytes, result.bytes);
        if (written.outcome == ReplaceResult::Outcome::ChangedOnDisk)
            file.warnings.push_back(path + ": changed on disk while being fixed; not overwritten");
        else if (written.outcome != ReplaceResult::Outcome::Replaced)
            failure = written.reason;
        result.changed = written.outcome == ReplaceResult::Outcome::Replaced;
    }
    if (_fixMode == FixMode::Write && !result.changed && result.passes > 0) {
        // Nothing was written: what the file holds is what the listing shows.
        file.examined.offenses =
            parser.collect(SourceFile(StripDir(path), RealPath(path), BytesToText(*bytes)));
    } else {
        file.examined.offenses = std::move(result.offenses);
    }
    file.examined.withheld = parser.takeWithheld();
    if (failure.empty()) return file;
    file.examined.readable = false;
    file.examined.offenses.push_back(std::make_unique<Offense>(
        std::make_shared<const SourceInfo>(SourceInfo{StripDir(path), RealPath(path)}),
        std::string(kUnwritableRule), Severity::Error, "Cannot write file: " + failure,
        Location{1, 1, 0}, std::string()));
    return file;
}
