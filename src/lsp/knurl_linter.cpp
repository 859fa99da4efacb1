#include "lsp/knurl_linter.h"

#include "config/rule_configuration_service.h"
#include "config/rule_service.h"
#include "core/process_paths.h"
#include "engine/base_reporter.h"
#include "engine/bmx_parser.h"
#include "engine/offense.h"
#include "lexer/source_file.h"
#include "platform/path_ops.h"

struct KnurlLinter::RuleSet {
    RuleService rules;
    RuleConfigurationService configuration;
};

KnurlLinter::KnurlLinter() = default;
KnurlLinter::~KnurlLinter() = default;

void KnurlLinter::reloadRules() {
    _ruleSets.clear();
}

KnurlLinter::RuleSet& KnurlLinter::rulesFor(const std::string& path) {
    const std::string folder = path.empty() ? ProcessPaths::launchDirectory() : ExtractDir(path);
    std::unique_ptr<RuleSet>& set = _ruleSets[folder];
    if (set) return *set;
    auto fresh = std::make_unique<RuleSet>();
    fresh->rules.initialiseService();
    fresh->configuration.findAndLoadConfiguration(folder);
    fresh->configuration.configureRules(fresh->rules.getAllRules());
    set = std::move(fresh);
    return *set;
}

std::vector<Finding> KnurlLinter::inspect(const std::string& path, const std::string& text) {
    RuleSet& set = rulesFor(path);
    auto file = std::make_shared<SourceFile>();
    file->source = text;
    file->path = path;
    file->name = StripDir(path);
    BaseReporter reporter;
    BmxParser parser;
    parser.addRules(set.rules.getAllRules()).setReporter(&reporter);
    parser.inspect(*file);

    std::vector<Finding> findings;
    findings.reserve(reporter._reportedOffenses.size());
    for (const std::unique_ptr<Offense>& offense : reporter._reportedOffenses) {
        Finding finding;
        finding.isError = offense->_severity != 0;
        finding.line = offense->_line;
        finding.column = offense->_column;
        finding.length = offense->_length;
        finding.message = offense->_message;
        findings.push_back(std::move(finding));
    }
    return findings;
}

std::string KnurlLinter::fixAll(const std::string&, const std::string& text) {
    return text;
}
