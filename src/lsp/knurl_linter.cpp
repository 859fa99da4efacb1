/*
 * Runs the rules over a text in memory and reports what they find as byte offsets into that same
 * text. Both inspect and fixAll first ask rulesFor for the document's configured rules, which are
 * cached by folder and rebuilt when the stamp of the rules file differs. They then lend those
 * rules, the suppression filter and the two session-long indexes to a FileInspector made for the
 * one call. Since the inspection counts lines and columns in its own reading of the text, inspect
 * maps each place back through InspectedLines. A call to configure empties the cache.
 */
#include "lsp/knurl_linter.h"

#include <algorithm>

#include "config/rule_configuration_service.h"
#include "config/rule_service.h"
#include "core/process_paths.h"
#include "engine/file_inspector.h"
#include "engine/fixer.h"
#include "engine/import_index.h"
#include "engine/module_index.h"
#include "engine/offense.h"
#include "engine/offense_collector.h"
#include "engine/rule_selection.h"
#include "engine/suppression.h"
#include "platform/path_ops.h"
#include "platform/platform.h"
#include "rules/rule_catalogue.h"

// Owns the rules and the filter that inspectors borrow by raw pointer, so a set must outlive the
// inspector using it.
struct KnurlLinter::RuleSet {
    RuleService rules{RuleCatalogue()};
    RuleConfigurationService configuration;
    std::unique_ptr<SuppressionFilter> suppression;
    std::string stamp;  // of the rules file as it was loaded
};

namespace {

// The inspection reads a buffer as it reads a file: without a byte-order mark, lines ended by
// "\n" or a zero byte, carriage returns dropped. This maps its lines and byte columns back to
// offsets in the buffer.
class InspectedLines {
  public:
    explicit InspectedLines(std::string_view buffer) : _buffer(buffer) {
        // Starting past the mark makes column 1 of the first line the byte after it.
        std::size_t pos = buffer.starts_with("\xEF\xBB\xBF") ? 3 : 0;
        while (pos < buffer.size()) {
            std::size_t end = pos;
            while (end < buffer.size() && buffer[end] != '\n' && buffer[end] != '\0')
                ++end;
            // The span leaves out the terminator but keeps carriage returns, which offset() skips:
            // "a\r\nb" gives {0, 2} and {3, 4}.
            _lines.push_back({pos, end});
            pos = end < buffer.size() ? end + 1 : end;
        }
        // At least one line must exist, or the `size() - 1` in at() would wrap around.
        if (_lines.empty()) _lines.push_back({pos, pos});
    }

    // The buffer offset of byte column `column` (from 1) of the line, at most the line's end.
    std::size_t offset(int line, int column) const {
        const Span span = at(line);
        int remaining = std::max(column, 1) - 1;
        // Keeps a column past the end in front of a trailing carriage return: in "ab\r\n", column
        // 3 gives offset 2, not 3.
        std::size_t end = span.start;  // after the last byte the inspection saw
        for (std::size_t i = span.start; i < span.end; ++i) {
            if (_buffer[i] == '\r') continue;
            if (remaining-- == 0) return i;
            end = i + 1;
        }
        return end;
    }

  private:
    struct Span {
        std::size_t start, end;
    };
    Span at(int line) const {
        // A line below 1 is taken as the first and one past the end as the last, so a lookup
        // cannot leave the vector.
        const std::size_t index =
            std::clamp<std::size_t>(line < 1 ? 0 : std::size_t(line - 1), 0, _lines.size() - 1);
        return _lines[index];
    }

    // A view only: the buffer must outlive this object.
    std::string_view _buffer;
    std::vector<Span> _lines;
};

}  // namespace

KnurlLinter::KnurlLinter(std::string rulesFile, std::string moduleDirectory)
    : _commandLineRulesFile(std::move(rulesFile)),
      _modules(std::make_unique<ModuleIndex>()),
      _imports(moduleDirectory.empty()
                   ? nullptr
                   : std::make_unique<ImportIndex>(std::move(moduleDirectory))) {}
// Defined here because the header only declares RuleSet and the index classes, and the unique_ptr
// members need the complete types to delete them.
KnurlLinter::~KnurlLinter() = default;

// The cache key for a document. When a rules file is named, it is "" for every path, so all
// documents share one set. A document without a path counts as being in the launch directory.
std::string KnurlLinter::folderOf(const std::string& path) const {
    if (!_settings.rulesFile.empty() || !_commandLineRulesFile.empty()) return "";
    return path.empty() ? ProcessPaths::launchDirectory() : ExtractDir(path);
}

std::string KnurlLinter::rulesFileIn(const std::string& folder) const {
    if (!_settings.rulesFile.empty()) return _settings.rulesFile;
    if (!_commandLineRulesFile.empty()) return _commandLineRulesFile;
    return RuleConfigurationService::findRulesFile(folder);
}

// The file is looked up afresh on each call and its path is part of the stamp, so a rules file
// that appears nearer to the document changes the stamp as an edit does.
std::string KnurlLinter::rulesStamp(const std::string& path) {
    const std::string file = rulesFileIn(folderOf(path));
    if (file.empty()) return "";
    const std::optional<Platform::FileStamp> stamp = Platform::Stamp(file);
    if (!stamp) return file + "\n(missing)";
    return file + "\n" + std::to_string(stamp->id.device) + ":" + std::to_string(stamp->id.index) +
           " " + std::to_string(stamp->size) + " " + std::to_string(stamp->modified) + " " +
           std::to_string(stamp->changed);
}

std::vector<std::string> KnurlLinter::configure(const LintSettings& settings) {
    _settings = settings;
    // The stamp covers only the rules file, not `select` or `ignore`, so sets built under the old
    // settings would otherwise still seem current.
    _ruleSets.clear();
    RuleService known{RuleCatalogue()};
    known.initialiseService();
    std::vector<std::string> ruleNames;
    for (const BaseRule* rule : known.getAllRules())
        ruleNames.push_back(rule->name);
    std::vector<std::string> warnings;
    const auto check = [&](const std::string& list, const char* setting) {
        std::vector<std::string> names = SplitRuleNames(list);
        // Every unknown name is told, not only the first.
        for (std::string unknown = UnknownRuleName(names, ruleNames); !unknown.empty();
             unknown = UnknownRuleName(names, ruleNames)) {
            warnings.push_back(std::string(setting) + " names no rule or category: " + unknown);
            // Removes every copy of the name just told; left in the list, it would be found again
            // and the loop would not end.
            std::erase(names, unknown);
        }
    };
    if (settings.select) check(*settings.select, "select");
    check(settings.ignore, "ignore");
    return warnings;
}

// The reference stays valid until configure() clears the cache or a later call for the same folder
// finds another stamp.
KnurlLinter::RuleSet& KnurlLinter::rulesFor(const std::string& path, std::string& stamp) {
    const std::string folder = folderOf(path);
    stamp = rulesStamp(path);
    std::unique_ptr<RuleSet>& set = _ruleSets[folder];
    if (set && set->stamp == stamp) return *set;
    // Emptied before the new set is built: if loading throws, the slot stays null and the next
    // call tries again instead of using outdated rules.
    set.reset();
    auto fresh = std::make_unique<RuleSet>();
    // Taken before the file is read, so an edit made during loading shows as a different stamp
    // next time.
    fresh->stamp = stamp;
    fresh->rules.initialiseService();
    const std::string named =
        !_settings.rulesFile.empty() ? _settings.rulesFile : _commandLineRulesFile;
    if (named.empty())
        fresh->configuration.findAndLoadConfiguration(folder);
    else
        fresh->configuration.loadRulesFile(named);
    // Must come before the selection below, which reads isDisabled() as each rule's starting
    // state.
    fresh->configuration.configureRules(fresh->rules.getAllRules());
    RuleSelection selection;
    if (_settings.select) {
        selection.select = SplitRuleNames(*_settings.select);
        // A select setting that names nothing selects nothing, as an empty list means.
        if (selection.select.empty()) selection.select.push_back("");
    }
    selection.ignore = SplitRuleNames(_settings.ignore);
    for (BaseRule* rule : fresh->rules.getAllRules())
        rule->setEnabled(IsRuleSelected(rule->name, !rule->isDisabled(), selection));
    std::vector<std::string> names;
    for (const BaseRule* rule : fresh->rules.getAllRules())
        names.push_back(rule->name);
    fresh->suppression = std::make_unique<SuppressionFilter>(std::move(names));
    set = std::move(fresh);
    return *set;
}

Inspection KnurlLinter::inspect(const std::string& path, const std::string& text,
                                std::size_t limit) {
    Inspection result;
    RuleSet& set = rulesFor(path, result.rulesStamp);
    OffenseCollector reporter;
    // What this document declares may have changed: the others read it again when they next
    // need it. Its own Includes and Imports come from what is known of them.
    _modules->forget(RealPath(path));
    if (_imports) _imports->forget(RealPath(path));
    FileInspector inspector;
    inspector.addRules(set.rules.getAllRules())
        .addFilter(set.suppression.get())
        .setReporter(&reporter)
        .setModuleIndex(_modules.get())
        .setImportIndex(_imports.get());
    inspector.inspectText(path, text);

    // The first `limit` offenses by where they start; the rules report them in rule order.
    const InspectedLines lines(text);
    const std::vector<std::unique_ptr<Offense>>& offenses = reporter.offenses();
    // The index breaks ties, so offenses at one offset keep the order in which they were reported.
    std::vector<std::pair<std::size_t, std::size_t>> order;  // offset, index
    order.reserve(offenses.size());
    for (std::size_t i = 0; i < offenses.size(); ++i)
        order.emplace_back(lines.offset(offenses[i]->line, offenses[i]->byteColumn), i);
    if (order.size() > limit) {
        // Moves the `limit` smallest pairs to the front without ordering them, so only those kept
        // are sorted: of 5000 offenses with a limit of 1000, 4000 are counted as left out and 1000
        // sorted.
        std::nth_element(order.begin(), order.begin() + std::ptrdiff_t(limit), order.end());
        result.leftOut = order.size() - limit;
        order.resize(limit);
    }
    std::sort(order.begin(), order.end());

    result.findings.reserve(order.size());
    for (const auto& [offset, index] : order) {
        const Offense& offense = *offenses[index];
        Finding finding;
        finding.rule = offense.rule;
        finding.isError = offense.severity == Severity::Error;
        finding.offset = offset;
        // An end that maps before the start gives length 0; the unsigned subtraction would
        // otherwise wrap to a huge value.
        finding.length =
            std::max(lines.offset(offense.line, offense.byteEndColumn), offset) - offset;
        finding.message = offense.message;
        finding.unsafeFix = offense.unsafeFix;
        for (const Edit& edit : offense.fix) {
            const std::size_t start = lines.offset(edit.line, edit.column);
            // The edit's length counts inspected bytes, so its end is mapped separately rather
            // than added to `start`. In "a\rb", length 2 from column 1 covers three buffer bytes.
            // A negative length counts as 0, a pure insertion.
            const std::size_t end = lines.offset(edit.line, edit.column + std::max(edit.length, 0));
            finding.fix.push_back({start, end - start, edit.replacement});
        }
        result.findings.push_back(std::move(finding));
    }
    return result;
}

// Sets no reporter, since only the resulting text is wanted, and unlike inspect() makes neither
// index forget the document. Unsafe fixes depend on the setting, and kMaxFixPasses is handed to
// FixText as its limit.
std::string KnurlLinter::fixAll(const std::string& path, const std::string& text) {
    std::string stamp;
    RuleSet& set = rulesFor(path, stamp);
    FileInspector inspector;
    inspector.addRules(set.rules.getAllRules())
        .addFilter(set.suppression.get())
        .setModuleIndex(_modules.get())
        .setImportIndex(_imports.get());
    return FixText(inspector, path, text, kMaxFixPasses, _settings.unsafeFixes).bytes;
}
