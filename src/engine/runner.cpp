#include "engine/runner.h"

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <memory>
#include <optional>

#include "collect/text_file.h"
#include "core/ordered_work.h"
#include "core/process_paths.h"
#include "core/warnings.h"
#include "engine/base_reporter.h"
#include "engine/base_rule.h"
#include "engine/file_inspector.h"
#include "engine/fixer.h"
#include "engine/import_index.h"
#include "engine/module_index.h"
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

Runner& Runner::setSourceWalk(SourceWalk walk) {
    _walk = std::move(walk);
    return *this;
}

Runner& Runner::addSourceText(std::string path, std::string text) {
    _sources.push_back(path);
    _texts[std::move(path)] = std::move(text);
    return *this;
}

Runner& Runner::setRules(std::vector<BaseRule*> rules) {
    _rules = std::move(rules);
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

Runner& Runner::setModuleDirectory(std::string directory) {
    _moduleDirectory = std::move(directory);
    return *this;
}

Runner& Runner::setJobs(int jobs) {
    _jobs = jobs;
    return *this;
}

namespace {
// What one worker thread checks with: its own copies of the rules, so that no rule state is
// shared between threads (or, on one thread, the run's rules themselves).
struct Worker {
    std::vector<std::unique_ptr<BaseRule>> rules;
    FileInspector inspector;
};

// One worker per job, or none when a rule cannot be copied (then the run is serial).
std::vector<std::unique_ptr<Worker>> makeWorkers(unsigned jobs,
                                                 const std::vector<BaseRule*>& rules) {
    std::vector<std::unique_ptr<Worker>> workers;
    for (unsigned n = 0; n < jobs; ++n) {
        auto worker = std::make_unique<Worker>();
        for (const BaseRule* rule : rules) {
            if (!rule) continue;
            std::unique_ptr<BaseRule> copy = rule->copyRule();
            if (!copy) return {};
            worker->inspector.addRule(copy.get());
            worker->rules.push_back(std::move(copy));
        }
        workers.push_back(std::move(worker));
    }
    return workers;
}

// Where each source stands in the listing: its real path, its rank among the distinct real
// paths in byte order, and, for a path that several sources share, which source is its last.
struct ListingPlaces {
    std::vector<std::string> fullPaths;
    std::vector<std::size_t> ranks;
    std::vector<bool> shared;
    std::vector<bool> lastOfPath;
};

ListingPlaces listingPlaces(const std::vector<std::string>& sources) {
    ListingPlaces places;
    const std::size_t count = sources.size();
    places.fullPaths.reserve(count);
    for (const std::string& source : sources)
        places.fullPaths.push_back(RealPath(source));
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i)
        order[i] = i;
    // Stable, so that the sources of one path keep their source order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return places.fullPaths[a] < places.fullPaths[b];
    });
    places.ranks.assign(count, 0);
    places.shared.assign(count, false);
    places.lastOfPath.assign(count, true);
    std::size_t rank = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const bool same = i > 0 && places.fullPaths[order[i]] == places.fullPaths[order[i - 1]];
        if (i > 0 && !same) ++rank;
        places.ranks[order[i]] = rank;
        if (!same) continue;
        places.shared[order[i]] = places.shared[order[i - 1]] = true;
        places.lastOfPath[order[i - 1]] = false;
    }
    return places;
}

// The places of sources of distinct real paths (fullPath of each): each its own entry, ranked
// by its path; the paths themselves are not copied.
template <class Sources>
ListingPlaces distinctPlaces(const Sources& sources) {
    ListingPlaces places;
    const std::size_t count = sources.size();
    std::vector<const std::string*> paths;
    paths.reserve(count);
    for (const auto& source : sources)
        paths.push_back(&source.fullPath);
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i)
        order[i] = i;
    // Ties (which the walk never gives) still get ranks of their own, so no entry is lost.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return *paths[a] < *paths[b]; });
    places.ranks.assign(count, 0);
    for (std::size_t i = 0; i < count; ++i)
        places.ranks[order[i]] = i;
    places.shared.assign(count, false);
    places.lastOfPath.assign(count, true);
    return places;
}

// What a held result costs about beyond its text, per offense object kept.
constexpr std::size_t kOffenseWeight = 256;
// The results that wait for delivery hold at most about this many bytes (the next one to
// deliver always goes through, however large), and at most this many files wait.
constexpr std::size_t kHeldLimit = std::size_t(8) << 20;
constexpr std::size_t kAhead = 4096;
}  // namespace

// One source as the workers take it; never changed once handed out.
struct Runner::Source {
    std::string path;
    std::string fullPath;
    std::string outsideLink;  // see setUnwritableLinks
    bool shared = false;      // another source has its real path
};

struct Runner::Examined {
    FileReport report;
    std::string rendered;
    std::string diff;
    std::vector<std::string> warnings;
    // A text given in place of a file, as its fixes left it.
    std::optional<std::string> fixedText;
    std::size_t offenses = 0;
    std::size_t corrected = 0;
    std::array<std::size_t, 2> uncorrected{};
    std::array<std::size_t, 2> bySeverity{};
};

Runner::Examined Runner::examineFile(FileInspector& inspector, const Source& source) const {
    const std::string& path = source.path;
    if (const auto given = _texts.find(path); given != _texts.end()) {
        if (_fixMode != FixMode::Off) return fixText(inspector, path, given->second);
        ExaminedFile examined = inspector.examineText(path, given->second);
        Examined result;
        result.report.offenses = std::move(examined.offenses);
        result.report.withheld = std::move(examined.withheld);
        return result;
    }
    if (_fixMode != FixMode::Off) return fixFile(inspector, path, source.outsideLink);
    ExaminedFile examined = inspector.examine(path, source.fullPath);
    Examined result;
    result.report.readable = examined.readable;
    result.report.offenses = std::move(examined.offenses);
    result.report.withheld = std::move(examined.withheld);
    return result;
}

RunResult Runner::execute() {
    RunResult run;
    run.correcting = _fixMode == FixMode::Write;
    // A list given in advance is placed before the run; a walk's sources once it has ended.
    const bool walking = bool(_walk);
    ListingPlaces places;
    if (!walking) places = listingPlaces(_sources);

    // A text given in place of a file is a single source: it stays on this thread. Workers are
    // made for every job a walk may need; threads start only as files come.
    const unsigned jobs = !_texts.empty() ? 1
                          : walking
                              ? EffectiveJobs(_jobs)
                              : unsigned(std::min<size_t>(EffectiveJobs(_jobs), _sources.size()));
    std::vector<std::unique_ptr<Worker>> workers;
    if (jobs > 1) workers = makeWorkers(jobs, _rules);
    if (workers.empty()) {
        workers.push_back(std::make_unique<Worker>());
        workers.back()->inspector.addRules(_rules);
    }
    const bool keepsWithheld = _reporter && _reporter->listsWithheld();
    // The facts of included and imported files, shared by the workers for this run.
    ModuleIndex modules;
    // A fix pass inspects texts of its own: what is read for a module is not the text it sees.
    modules.setKeepsParsed(_fixMode == FixMode::Off && _texts.empty());
    // And the names their imports declare, when the module directory is known.
    std::unique_ptr<ImportIndex> imports;
    if (!_moduleDirectory.empty()) {
        imports = std::make_unique<ImportIndex>(_moduleDirectory);
        imports->setModuleIndex(&modules);
    }
    for (const auto& worker : workers) {
        worker->inspector.setModuleIndex(&modules).setImportIndex(imports.get());
        for (OffenseFilter* filter : _filters)
            worker->inspector.addFilter(filter);
        worker->inspector.setKeepsWithheld(keepsWithheld);
    }
    if (workers.size() > 1) Platform::SettleAllocatorForThreads();
    const bool keepsOffenses = _reporter && _reporter->keepsOffenses();
    if (_reporter) _reporter->prepareScan();

    // The sources are handed out as they come (the workers read each where it lies, which
    // never moves); once they are all known the reporter hears of them, before the first file
    // is delivered.
    std::deque<Source> sources;
    auto produce = [&](auto&& add) {
        if (walking) {
            _walk([&](std::string path, std::string outsideLink) {
                std::string fullPath = RealPath(path);
                sources.push_back(
                    Source{std::move(path), std::move(fullPath), std::move(outsideLink), false});
                add(&sources.back());
            });
            places = distinctPlaces(sources);
            _sources.clear();
            _sources.reserve(sources.size());
            for (const Source& source : sources)
                _sources.push_back(source.path);
        }
        run.files = _sources.size();
        if (_reporter) _reporter->beforeScan(_sources);
        if (walking) {
            // Only the count was wanted of the list.
            _sources = std::vector<std::string>();
            return;
        }
        for (std::size_t index = 0; index < _sources.size(); ++index) {
            const std::string& path = _sources[index];
            const auto link = _unwritableLinks.find(path);
            sources.push_back(Source{path, places.fullPaths[index],
                                     link == _unwritableLinks.end() ? std::string() : link->second,
                                     places.shared[index]});
            add(&sources.back());
        }
    };

    // The offenses of a path that several sources share wait here until its last source, whose
    // report lists them together.
    std::map<std::string, FileReport> sharedPaths;

    auto work = [&](const Source* item, std::size_t, unsigned worker) {
        const Source& source = *item;
        Examined result = examineFile(workers[worker]->inspector, source);
        FileReport& report = result.report;
        report.path = source.path;
        report.fullPath = source.fullPath;
        result.offenses = report.offenses.size();
        for (const auto& offense : report.offenses) {
            if (offense->corrected)
                ++result.corrected;
            else
                ++result.uncorrected[std::size_t(offense->severity)];
            ++result.bySeverity[std::size_t(offense->severity)];
        }
        report.hasOffenses = result.offenses != 0;
        SortByLine(report.offenses);
        SortByLine(report.withheld);
        if (source.shared) return result;
        if (_reporter) result.rendered = _reporter->renderFile(report);
        if (!keepsOffenses) {
            // Let go of here, so the delivering thread has nothing to free.
            report.offenses.clear();
            report.withheld.clear();
        }
        return result;
    };
    auto weigh = [&](const Examined& result) {
        return result.rendered.size() + result.diff.size() +
               (result.report.offenses.size() + result.report.withheld.size()) * kOffenseWeight;
    };
    auto deliver = [&](std::size_t index, const Source* item, Examined& result) {
        const Source& source = *item;
        for (const std::string& warning : result.warnings)
            Warn(warning);
        run.diff += result.diff;
        if (result.fixedText) _fixedTexts[source.path] = std::move(*result.fixedText);
        FileReport& report = result.report;
        report.rank = places.ranks[index];
        if (!report.readable) ++run.unreadable;
        run.offenses += result.offenses;
        run.corrected += result.corrected;
        for (std::size_t s = 0; s < run.uncorrected.size(); ++s) {
            run.uncorrected[s] += result.uncorrected[s];
            run.bySeverity[s] += result.bySeverity[s];
        }
        if (source.shared) {
            FileReport& gathered = sharedPaths[report.fullPath];
            for (auto& offense : report.offenses)
                gathered.offenses.push_back(std::move(offense));
            for (auto& offense : report.withheld)
                gathered.withheld.push_back(std::move(offense));
            report.offenses.clear();
            report.withheld.clear();
            report.hasOffenses = !gathered.offenses.empty();
            report.listed = places.lastOfPath[index];
            if (report.listed) {
                report.offenses = std::move(gathered.offenses);
                report.withheld = std::move(gathered.withheld);
                sharedPaths.erase(report.fullPath);
                // One line's offenses stay in source order, then in the order found.
                SortByLine(report.offenses);
                SortByLine(report.withheld);
                if (_reporter) result.rendered = _reporter->renderFile(report);
            }
        }
        if (_reporter) _reporter->addFile(report, std::move(result.rendered));
    };
    const std::size_t ahead = walking ? kAhead : std::min(_sources.size(), kAhead);
    RunInOrderAsAdded<Examined, const Source*>(unsigned(workers.size()), produce, work, deliver,
                                               ahead, weigh, kHeldLimit);
    return run;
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

const std::string* Runner::fixedText(const std::string& path) const {
    const auto fixed = _fixedTexts.find(path);
    return fixed == _fixedTexts.end() ? nullptr : &fixed->second;
}

Runner::Examined Runner::fixText(FileInspector& inspector, const std::string& path,
                                 const std::string& text) const {
    Examined file;
    if (HasUtf16ByteOrderMark(text)) {
        file.warnings.push_back(path + ": UTF-16 text is not fixed; the text is left as it is");
        file.report.offenses =
            inspector.collect(SourceFile(StripDir(path), RealPath(path), BytesToText(text)));
        file.fixedText = text;
        return file;
    }
    FixResult result = FixText(inspector, path, text, kMaxFixPasses, _unsafeFixes);
    if (std::string warning = outcomeWarning(path, result); !warning.empty())
        file.warnings.push_back(std::move(warning));
    if (_fixMode == FixMode::Diff && result.changed)
        file.diff = UnifiedDiff(diffLabel(RealPath(path)), text, result.bytes);
    file.fixedText = _fixMode == FixMode::Write ? std::move(result.bytes) : text;
    file.report.offenses = std::move(result.offenses);
    file.report.withheld = inspector.takeWithheld();
    return file;
}

Runner::Examined Runner::fixFile(FileInspector& inspector, const std::string& path,
                                 const std::string& outsideLink) const {
    Examined file;
    const std::string fixedPath = FixPath(path);
    const std::optional<std::string> bytes = Platform::ReadFile(fixedPath);
    if (!bytes) {
        file.report.readable = false;
        file.report.offenses.push_back(FileInspector::unreadableOffense(path));
        return file;
    }
    if (HasUtf16ByteOrderMark(*bytes)) {
        // Fixes are made in the file's own bytes, which for UTF-16 text are not those inspected.
        file.warnings.push_back(path + ": UTF-16 text is not fixed; the file is left as it is");
        file.report.offenses =
            inspector.collect(SourceFile(StripDir(path), RealPath(path), BytesToText(*bytes)));
        return file;
    }
    FixResult result = FixText(inspector, path, *bytes, kMaxFixPasses, _unsafeFixes);
    if (std::string warning = outcomeWarning(path, result); !warning.empty())
        file.warnings.push_back(std::move(warning));

    std::string failure;
    if (result.changed && !outsideLink.empty()) {
        file.warnings.push_back(path + ": a link to " + outsideLink +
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
        file.report.offenses =
            inspector.collect(SourceFile(StripDir(path), RealPath(path), BytesToText(*bytes)));
    } else {
        file.report.offenses = std::move(result.offenses);
    }
    file.report.withheld = inspector.takeWithheld();
    if (failure.empty()) return file;
    file.report.readable = false;
    file.report.offenses.push_back(std::make_unique<Offense>(
        std::make_shared<const SourceInfo>(SourceInfo{StripDir(path), RealPath(path)}),
        std::string(kUnwritableRule), Severity::Error, "Cannot write file: " + failure,
        Location{1, 1, 0, Shown::NoLine}));
    return file;
}
