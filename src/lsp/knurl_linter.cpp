#include "lsp/knurl_linter.h"

#include <algorithm>

#include "config/rule_configuration_service.h"
#include "config/rule_service.h"
#include "core/process_paths.h"
#include "engine/base_reporter.h"
#include "engine/bmx_parser.h"
#include "engine/fixer.h"
#include "engine/offense.h"
#include "engine/suppression.h"
#include "platform/path_ops.h"
#include "rules/rule_catalogue.h"

struct KnurlLinter::RuleSet {
    RuleService rules{RuleCatalogue()};
    RuleConfigurationService configuration;
    std::unique_ptr<SuppressionFilter> suppression;
};

namespace {

// The inspection reads a buffer as it reads a file: without a byte-order mark, lines ended by
// "\n" or a zero byte, carriage returns dropped. This maps its lines and byte columns back to
// offsets in the buffer.
class InspectedLines {
  public:
    explicit InspectedLines(std::string_view buffer) : _buffer(buffer) {
        std::size_t pos = buffer.starts_with("\xEF\xBB\xBF") ? 3 : 0;
        while (pos < buffer.size()) {
            std::size_t end = pos;
            while (end < buffer.size() && buffer[end] != '\n' && buffer[end] != '\0')
                ++end;
            _lines.push_back({pos, end});
            pos = end < buffer.size() ? end + 1 : end;
        }
        if (_lines.empty()) _lines.push_back({pos, pos});
    }

    // The buffer offset of byte column `column` (from 1) of the line, at most the line's end.
    std::size_t offset(int line, int column) const {
        const Span span = at(line);
        int remaining = std::max(column, 1) - 1;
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
        const std::size_t index =
            std::clamp<std::size_t>(line < 1 ? 0 : std::size_t(line - 1), 0, _lines.size() - 1);
        return _lines[index];
    }

    std::string_view _buffer;
    std::vector<Span> _lines;
};

}  // namespace

KnurlLinter::KnurlLinter(std::string rulesFile) : _rulesFile(std::move(rulesFile)) {}
KnurlLinter::~KnurlLinter() = default;

void KnurlLinter::reloadRules() {
    _ruleSets.clear();
}

KnurlLinter::RuleSet& KnurlLinter::rulesFor(const std::string& path) {
    const std::string folder = !_rulesFile.empty() ? ""
                               : path.empty()      ? ProcessPaths::launchDirectory()
                                                   : ExtractDir(path);
    std::unique_ptr<RuleSet>& set = _ruleSets[folder];
    if (set) return *set;
    auto fresh = std::make_unique<RuleSet>();
    fresh->rules.initialiseService();
    if (_rulesFile.empty())
        fresh->configuration.findAndLoadConfiguration(folder);
    else
        fresh->configuration.loadRulesFile(_rulesFile);
    fresh->configuration.configureRules(fresh->rules.getAllRules());
    std::vector<std::string> names;
    for (const BaseRule* rule : fresh->rules.getAllRules())
        names.push_back(rule->name);
    fresh->suppression = std::make_unique<SuppressionFilter>(std::move(names));
    set = std::move(fresh);
    return *set;
}

std::vector<Finding> KnurlLinter::inspect(const std::string& path, const std::string& text) {
    RuleSet& set = rulesFor(path);
    BaseReporter reporter;
    BmxParser parser;
    parser.addRules(set.rules.getAllRules())
        .addFilter(set.suppression.get())
        .setReporter(&reporter);
    parser.inspectText(path, text);

    const InspectedLines lines(text);
    std::vector<Finding> findings;
    findings.reserve(reporter.offenseCount());
    for (const std::unique_ptr<Offense>& offense : reporter.offenses()) {
        Finding finding;
        finding.rule = offense->rule;
        finding.isError = offense->severity == Severity::Error;
        finding.offset = lines.offset(offense->line, offense->byteColumn);
        finding.length =
            std::max(lines.offset(offense->line, offense->byteEndColumn), finding.offset) -
            finding.offset;
        finding.message = offense->message;
        for (const Edit& edit : offense->fix) {
            const std::size_t start = lines.offset(edit.line, edit.column);
            const std::size_t end = lines.offset(edit.line, edit.column + std::max(edit.length, 0));
            finding.fix.push_back({start, end - start, edit.replacement});
        }
        findings.push_back(std::move(finding));
    }
    return findings;
}

std::string KnurlLinter::fixAll(const std::string& path, const std::string& text) {
    RuleSet& set = rulesFor(path);
    BmxParser parser;
    parser.addRules(set.rules.getAllRules()).addFilter(set.suppression.get());
    return FixText(parser, path, text).bytes;
}
