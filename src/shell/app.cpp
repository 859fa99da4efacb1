#include "shell/app.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

#include "collect/bmx_collector.h"
#include "collect/text_file.h"
#include "config/configuration_service.h"
#include "config/rule_configuration_service.h"
#include "config/rule_service.h"
#include "core/ascii_text.h"
#include "core/errors.h"
#include "core/process_paths.h"
#include "engine/base_reporter.h"
#include "engine/baseline.h"
#include "engine/runner.h"
#include "engine/suppression.h"
#include "lexer/t_lexer.h"
#include "lsp/server_session.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/path_ops.h"
#include "platform/platform.h"
#include "reporting/console.h"
#include "reporting/console_sink.h"
#include "reporting/report_file.h"
#include "reporting/reporter_service.h"
#include "reporting/rule_statistics.h"
#include "rules/rule_catalogue.h"
#include "rules/rule_documentation.h"
#include "shell/assembly_info.h"
#include "shell/rule_listing.h"
#include "shell/rules_file_init.h"
#include "syntax/parser.h"
#include "syntax/tree_printer.h"

static std::string resolveUserPath(const std::string& path);

namespace {
uint32_t millisecondClock() {
    using namespace std::chrono;
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The sink of a --statistics run: each file's offenses go into the counts, then are let go of.
class StatisticsSink : public BaseReporter {
  public:
    explicit StatisticsSink(RuleStatistics& counts) : _counts(counts) {}
    bool keepsOffenses() const override { return true; }
    void addFile(FileReport& file, std::string) override {
        for (const auto& offense : file.offenses)
            if (offense) _counts.add(*offense);
    }

  private:
    RuleStatistics& _counts;
};

// The report's way to standard error, plain, while standard output carries a fixed text.
class StderrSink : public ConsoleSink {
  public:
    StderrSink() : _previous(ConsoleSink::Install(this)) {}
    ~StderrSink() override { ConsoleSink::Install(_previous); }
    StderrSink(const StderrSink&) = delete;
    StderrSink& operator=(const StderrSink&) = delete;

    void write(std::string_view bytes) override { Console::WriteStderr(bytes); }
    void flush() override {}
    void setAttribute(int) override {}

  private:
    ConsoleSink* _previous;
};
}  // namespace

int App::run() {
    int status = 0;
    try {
        status = _run();
    } catch (const OutputError& e) {
        _shutdown();
        status = _reportOutputError(e.toString());
    }
    // Every write to standard output is checked, the final flush too: a report that did not
    // reach its reader must not pass for a clean run.
    const std::string failure = ConsoleFinishStdout();
    // The language server ends its session itself (status 1, logged) when its output fails.
    const bool served = _options && _options->languageServer;
    if (!failure.empty() && !served)
        return _reportOutputError("Cannot write standard output: " + failure);
    return status;
}

int App::_reportOutputError(const std::string& text) {
    Console::WriteStderr(text + "\n");
    return 2;
}

int App::_run() {
    _setup();
    _configureColour();
    if (_options->Help != 0) {
        if (_options->NoLogo == 0) writeHeader();
        _options->showHelp();
        _shutdown();
        return 0;
    }
    if (_options->showVersionInfo) {
        PrintLine(AssemblyInfo::VERSION);
        _shutdown();
        return 0;
    }
    if (_options->showVerboseVersionInfo) {
        PrintLine(AssemblyInfo::versionBanner());
        PrintLine(AssemblyInfo::copyrightLine());
        _shutdown();
        return 0;
    }
    if (_options->languageServer) return _runLanguageServer();
    if (!_options->PrintTreeFile.empty()) return _printTree();
    std::string selectionError;
    _ruleSelection(selectionError);
    if (!selectionError.empty()) return _reportFileError(selectionError);
    registerServices();
    _services->initaliseServices();
    if (!_options->Explain.empty()) return _explain();
    if (_options->Init != 0) return _init();
    if (_options->ListRules) return _listRules();
    return _execute();
}

void App::_loadRulesFile(RuleConfigurationService& service, const std::string& root) const {
    if (!_options->RulesFile.empty())
        service.loadRulesFile(_launchPath(_options->RulesFile));
    else
        service.findAndLoadConfiguration(root);
}

// A --rules file that cannot be read ends the run before the session starts, as it would end an
// inspection; otherwise the session's own status: 0 when the client shut the server down first.
int App::_runLanguageServer() {
    std::string rulesFile;
    if (!_options->RulesFile.empty()) {
        rulesFile = _launchPath(_options->RulesFile);
        try {
            RuleConfigurationService().loadRulesFile(rulesFile);
        } catch (const RulesFileException& e) {
            return _reportFileError(e.toString());
        }
    }
    // The module directory as an inspection would take it; one that is not a directory is
    // not known, since the session has no run to end with the error.
    std::string moduleDirectory;
    try {
        ConfigurationService configuration;
        configuration.setConfigurationFilePath(_options->configFile);
        configuration.setModulePathOverride(_modulePathOverride());
        configuration.loadConfiguration();
        moduleDirectory = configuration.modulePath();
    } catch (const KnurlException&) {
        moduleDirectory.clear();
    }
    if (!moduleDirectory.empty() && FileType(moduleDirectory) != FILETYPE_DIR)
        moduleDirectory.clear();
    return RunLanguageServer({AssemblyInfo::NAME, AssemblyInfo::VERSION}, rulesFile,
                             moduleDirectory);
}

int App::_listRules() {
    auto* rules = _services->get<RuleService>("RuleService");
    auto* ruleConfiguration = _services->get<RuleConfigurationService>("RuleConfigurationService");
    try {
        _loadRulesFile(*ruleConfiguration,
                       _options->StdinPath.empty() ? "" : ExtractDir(_stdinSourcePath()));
    } catch (const RulesFileException& e) {
        return _reportFileError(e.toString());
    }
    RuleListing listing{rules->getAllRules(), ruleConfiguration->rulesFilePath()};
    try {
        ruleConfiguration->configureRules(listing.rules);
    } catch (const RulesFileException& e) {
        return _reportFileError(e.toString());
    }
    _applySelection(listing.rules);
    Console::WriteStdout(_options->Format == "json" ? RuleListingJson(listing)
                                                    : RuleListingText(listing));
    Console::FlushStdout();
    _shutdown();
    return 0;
}

RuleSelection App::_ruleSelection(std::string& error) const {
    RuleSelection selection{SplitRuleNames(_options->Select), SplitRuleNames(_options->Ignore)};
    std::vector<std::string> names;
    for (const RuleInfo& info : RuleCatalogue())
        names.push_back(info.name);
    for (const auto& [option, list] :
         {std::pair{"select", &selection.select}, std::pair{"ignore", &selection.ignore}}) {
        const std::string unknown = UnknownRuleName(*list, names);
        if (!unknown.empty() && error.empty())
            error = std::string("--") + option + ": `" + unknown +
                    "` is no rule, category or all; knurl --explain lists the rules";
    }
    return selection;
}

void App::_applySelection(const std::vector<BaseRule*>& rules) const {
    std::string error;
    const RuleSelection selection = _ruleSelection(error);
    if (selection.empty()) return;
    for (BaseRule* rule : rules)
        if (rule) rule->setEnabled(IsRuleSelected(rule->name, !rule->isDisabled(), selection));
}

int App::_explain() {
    auto* rules = _services->get<RuleService>();
    auto* ruleConfiguration = _services->get<RuleConfigurationService>();
    try {
        _loadRulesFile(*ruleConfiguration,
                       _options->StdinPath.empty() ? "" : ExtractDir(_stdinSourcePath()));
    } catch (const RulesFileException& e) {
        return _reportFileError(e.toString());
    }
    ruleConfiguration->configureRules(rules->getAllRules());
    _applySelection(rules->getAllRules());
    std::string text;
    if (EqualsIgnoringCase(_options->Explain, "all")) {
        std::size_t width = 0;
        for (const RuleInfo& info : RuleCatalogue())
            width = std::max(width, info.name.size());
        for (const RuleInfo& info : RuleCatalogue())
            text +=
                info.name + std::string(width + 2 - info.name.size(), ' ') + info.summary + "\n";
        text +=
            "\nknurl --explain RULE prints what a rule finds, why, its parameters and its fix.\n";
    } else {
        const RuleInfo* info = FindRuleInfo(_options->Explain);
        if (!info)
            return _reportFileError("--explain: `" + _options->Explain +
                                    "` is no rule; knurl --explain lists the rules");
        const BaseRule* current = nullptr;
        for (const BaseRule* rule : rules->getAllRules())
            if (rule->info() == info) current = rule;
        text = ExplainRuleText(*info, current);
        if (!ruleConfiguration->rulesFilePath().empty())
            text += "\nRules file: " + ruleConfiguration->rulesFilePath() + "\n";
    }
    Console::WriteStdout(text);
    Console::FlushStdout();
    _shutdown();
    return 0;
}

void App::_addExcludes(BmxCollector& collector) const {
    collector.setDefaultExcludes(_options->NoDefaultExcludes == 0);
    for (const std::string& pattern : _options->excludePatterns())
        collector.addExclude(pattern, ProcessPaths::launchDirectory());
}

int App::_init() {
    const std::string& launch = ProcessPaths::launchDirectory();
    std::vector<std::string> inputs = _options->Arguments;
    if (!_options->InputFile.empty()) inputs.push_back(_options->InputFile);
    if (inputs.size() > 1)
        return _reportFileError("--init: name one directory, or none for the launch directory");
    const std::string root = inputs.empty() ? launch : resolveUserPath(inputs.front());
    if (FileType(root) != FILETYPE_DIR)
        return _reportFileError("--init: " + (inputs.empty() ? root : inputs.front()) +
                                " is no directory");
    const std::string target =
        root + (root.ends_with('/') ? "" : "/") + RuleConfigurationService::RULES_FILE_NAME;
    if (FileType(target) != FILETYPE_NONE || Platform::Identity(target).has_value())
        return _reportFileError("--init: " + target +
                                " already exists; --init never overwrites it");
    BmxCollector collector;
    _addExcludes(collector);
    collector.addPath(root);
    collector.setRoot(root);
    const std::string text = InitialRulesFile(RuleCatalogue(), collector.getSources(), root);
    // Written whole or not at all, and never over a file that appeared meanwhile.
    if (!Platform::WriteNewFile(target, text))
        return _reportFileError("--init: cannot write " + target);
    Console::WriteStdout("Wrote " + target + "\n");
    Console::FlushStdout();
    _shutdown();
    return 0;
}

// Status 0 for a file that parses, 1 when it has syntax errors (listed on standard error as
// path:line:column: message), 2 when it cannot be read.
int App::_printTree() {
    const std::string path = _launchPath(_options->PrintTreeFile);
    std::optional<std::string> text = LoadText(path);
    if (!text) return _reportFileError("Cannot read file: " + _options->PrintTreeFile);
    TLexer lexer;
    lexer.InitWithBuffer(*text);
    const bool scanned = lexer.Run();
    const syntax::SyntaxTree tree = syntax::Parse(lexer);
    syntax::PrintTree(tree, lexer, [](std::string_view piece) { Console::WriteStdout(piece); });
    Console::FlushStdout();
    std::string errors;
    if (!scanned) errors += _options->PrintTreeFile + ": " + lexer.GetError();
    for (const syntax::SyntaxError& error : tree.errors())
        errors += _options->PrintTreeFile + ":" + std::to_string(error.line) + ":" +
                  std::to_string(error.column) + ": " + error.message + "\n";
    if (!errors.empty()) Console::WriteStderr(errors);
    _shutdown();
    return errors.empty() ? 0 : 1;
}

// --color, with NO_COLOR, FORCE_COLOR and TERM: never and always decide alone; auto colours a
// terminal only, and not at all for NO_COLOR or a dumb terminal, unless FORCE_COLOR asks.
void App::_configureColour() {
    const ColourMode mode = _options->colourMode();
    std::optional<bool> colour;
    if (mode == ColourMode::Never) {
        colour = false;
    } else if (mode == ColourMode::Always || !EnvironmentValue("FORCE_COLOR").empty()) {
        colour = true;
    } else if (!EnvironmentValue("NO_COLOR").empty() || EnvironmentValue("TERM") == "dumb") {
        colour = false;
    }
    ConsoleSetColour(colour);
    if (colour == false) ConsoleDisableFormatting();
}

void App::_setup() {
    _options = std::make_unique<ConsoleOptions>();
    _services = std::make_unique<ServiceManager>();
}

void App::registerServices() {
    _services->addService(std::make_unique<ReporterService>());
    _services->addService(std::make_unique<RuleService>(RuleCatalogue()));
    _services->addService(std::make_unique<RuleConfigurationService>());
    auto configuration = std::make_unique<ConfigurationService>();
    configuration->setConfigurationFilePath(_options->configFile);
    configuration->setModulePathOverride(_modulePathOverride());
    _services->addService(std::move(configuration));
}

int App::_execute() {
    const uint32_t start = millisecondClock();
    auto* reporters = _services->get<ReporterService>();
    auto* rules = _services->get<RuleService>();
    auto* configuration = _services->get<ConfigurationService>();
    auto* ruleConfiguration = _services->get<RuleConfigurationService>();

    if (!reporters->reporterExists(_options->Format)) {
        const std::vector<ReporterFormat>& formats = ReporterService::formats();
        std::string known;
        for (std::size_t i = 0; i < formats.size(); ++i)
            known += std::string(i == 0                    ? ""
                                 : i + 1 == formats.size() ? " or "
                                                           : ", ") +
                     formats[i].name;
        throw FormatterNotFoundException::Create("Unknown format \"" + _options->Format +
                                                 "\": use " + known + "\n");
    }
    const std::optional<Severity> failLevel = _options->failLevel();

    try {
        // A --mod-path directory is checked even when no configuration file was loaded.
        if (configuration->hasConfiguration() || configuration->hasModulePathOverride())
            configuration->validateConfiguration();
    } catch (const ApplicationConfigurationException& e) {
        return _reportConfigurationError(e.toString());
    }

    // Read before anything is written, so that a bad baseline or rules file ends the run with
    // its error alone.
    std::optional<Baseline> baseline;
    try {
        if (!_options->BaselineFile.empty())
            baseline = Baseline::Load(_launchPath(_options->BaselineFile));
        if (!_options->RulesFile.empty()) _loadRulesFile(*ruleConfiguration, "");
    } catch (const BaselineException& e) {
        return _reportFileError(e.toString());
    } catch (const RulesFileException& e) {
        return _reportFileError(e.toString());
    }

    if (_reportMissingInputs()) {
        _shutdown();
        return 2;
    }

    // Under --silent nothing but the exit status tells the result; under --diff nothing but the
    // diff reaches standard output.
    const bool diff = _options->Diff != 0;
    // A text from standard input that is fixed goes back to standard output, fixed, so that an
    // editor can format through a pipe; the report goes to standard error.
    const bool fixStdin = !_options->StdinPath.empty() && _options->Fix != 0 && !diff;
    std::optional<StderrSink> reportToStderr;
    if (fixStdin && _options->OutputFile.empty()) reportToStderr.emplace();
    if (silent() || diff) ConsoleSetMuted(true);
    // With --output everything the inspection prints goes to the file, which is put in place at
    // the end or, when the run stops early, not at all.
    std::unique_ptr<ReportFile> reportFile;
    if (!_options->OutputFile.empty() && !silent() && !diff)
        reportFile =
            std::make_unique<ReportFile>(_outputPath(), "\"" + _options->OutputFile + "\"");

    Runner runner;
    std::unique_ptr<BaseReporter> reporter = reporters->getReporter(_options->Format);
    // Under --silent and --diff nothing is listed: the run only counts.
    if (!silent() && !diff) runner.setReporter(reporter.get());
    runner.setFixMode(diff ? FixMode::Diff : _options->Fix != 0 ? FixMode::Write : FixMode::Off);
    runner.setUnsafeFixes(_options->UnsafeFixes != 0);
    runner.setModuleDirectory(configuration->modulePath());
    reporter->setCorrecting(!diff && _options->Fix != 0);
    // --statistics shows its table in place of the listing: the runner's reports go to the
    // counts instead of the reporter.
    const bool statistics = _options->Statistics != 0;
    RuleStatistics counts(_options->UnsafeFixes != 0);
    StatisticsSink countingSink(counts);
    if (statistics && !silent() && !diff) runner.setReporter(&countingSink);
    if (_options->NoLogo == 0 && !reporter->hidesBanner()) writeHeader();

    // The directory whose rules file applies: the collector's root, or that of the path a text
    // from standard input is reported as.
    std::string rulesRoot;
    // Outlives the run: with `walking`, the run walks the tree as it goes.
    BmxCollector collector;
    if (!_options->StdinPath.empty()) {
        const std::string path = _stdinSourcePath();
        runner.addSourceText(path, readStandardInput());
        rulesRoot = ExtractDir(path);
        if (_options->RulesFile.empty()) ruleConfiguration->findAndLoadConfiguration(rulesRoot);
    } else {
        collector.setModPath(configuration->modulePath());
        _addFilesToCollector(collector);
        _addExcludes(collector);
        // The rules file is read before the tree is walked: its [files] patterns leave paths
        // out, taken against the rules file's folder.
        rulesRoot = collector.getRootPath();
        if (_options->RulesFile.empty()) ruleConfiguration->findAndLoadConfiguration(rulesRoot);
        const std::string& rulesFile = ruleConfiguration->rulesFilePath();
        if (!rulesFile.empty())
            for (const std::string& pattern : ruleConfiguration->excludePatterns())
                collector.addExclude(pattern, ExtractDir(rulesFile));
        // Directories alone are walked while the files already found are inspected. Not so
        // under --fix, which replaces files in the folders being read (a folder listed while
        // its entries are renamed may miss or repeat one), nor under --verbose, which counts
        // the exclusions before the run; files and modules named may come twice, and a path
        // listed twice is reported once, so they need the whole list first.
        const bool walking =
            _options->Fix == 0 && _options->Verbose == 0 && collector.listsEachPathOnce();
        if (walking) {
            runner.setSourceWalk([&collector](const auto& add) {
                collector.collect([&add](BmxCollector::CollectedSource source) {
                    add(std::move(source.path), std::move(source.outsideLink));
                });
            });
        } else {
            try {
                runner.setSources(collector.getSources());
                runner.setUnwritableLinks(collector.linksOutside());
            } catch (const ApplicationConfigurationException& e) {
                reportFile.reset();
                // Nothing gave a module directory: say where it was looked for and how to give
                // one.
                if (e.error == BmxCollector::MOD_PATH_NOT_SET_MESSAGE)
                    return _reportConfigurationError(e.toString() + ": " +
                                                     ConfigurationService::missingModulePathHint());
                return _reportConfigurationError(e.toString());
            }
        }
        if (_options->Verbose != 0)
            for (const BmxCollector::Exclusion& exclusion : collector.exclusions())
                Console::WriteStderr("Excluded by " + exclusion.pattern +
                                     (exclusion.base.empty() ? std::string(" (built in)")
                                                             : " (in " + exclusion.base + ")") +
                                     ": " + std::to_string(exclusion.excluded) +
                                     (exclusion.excluded == 1 ? " file\n" : " files\n"));
    }

    std::vector<BaseRule*> ruleList = rules->getAllRules();
    try {
        ruleConfiguration->configureRules(ruleList);
    } catch (const RulesFileException& e) {
        reportFile.reset();
        return _reportFileError(e.toString());
    }
    _applySelection(ruleList);
    runner.setRules(ruleList);
    std::vector<std::string> ruleNames;
    for (const BaseRule* rule : ruleList)
        ruleNames.push_back(rule->name);
    reporter->setRuleNames(ruleNames);
    SuppressionFilter suppression(std::move(ruleNames), _options->ReportUnusedDirectives != 0);
    runner.addFilter(&suppression);
    // The recorder counts what the suppression comments left, before any baseline is applied.
    const std::string& launch = ProcessPaths::launchDirectory();
    BaselineRecorder recorder(launch);
    if (!_options->WriteBaselineFile.empty()) runner.addFilter(&recorder);
    std::optional<BaselineFilter> baselineFilter;
    if (baseline) runner.addFilter(&baselineFilter.emplace(std::move(*baseline), launch));
    runner.setJobs(_options->Jobs);
    RunResult result = runner.execute();
    if (baselineFilter) result.leftOutByBaseline = baselineFilter->leftOut();
    if (fixStdin)
        if (const std::string* fixed = runner.fixedText(_stdinSourcePath())) {
            Console::WriteStdout(*fixed);
            Console::FlushStdout();
        }
    if (statistics && !silent() && !diff)
        ConsoleWrite(EscapeMarkup(_options->Format == "json" ? counts.json() : counts.text()));
    else if (!silent() && !diff)
        reporter->afterScan(result);
    if (diff && !silent()) {
        ConsoleSetMuted(false);
        Console::WriteStdout(result.diff);
        Console::FlushStdout();
    }
    try {
        if (!_options->WriteBaselineFile.empty())
            recorder.baseline().save(_launchPath(_options->WriteBaselineFile));
    } catch (const BaselineException& e) {
        return _reportFileError(e.toString());
    }

    if (_options->showExecutionTime && !diff) {
        // A machine-readable report is one document; the time goes beside it.
        const std::string time = TimeText(millisecondClock() - start);
        if (reporter->hidesBanner())
            Console::WriteStderr(time + "\n");
        else
            PrintLine(time);
    }
    if (reportFile) reportFile->commit();

    _shutdown();
    return ExitStatus(result, failLevel, silent());
}

int App::ExitStatus(const RunResult& result, std::optional<Severity> failLevel, bool silent) {
    // A file that could not be read leaves the inspection incomplete, which no result may hide.
    if (result.unreadable > 0) return 2;
    // What a fix corrected no longer counts against the run.
    if (failLevel) return result.leftAtOrAbove(*failLevel) ? 1 : 0;
    return silent && result.uncorrectedCount() != 0 ? 1 : 0;
}

std::string App::_outputPath() const {
    const std::string& path = _options->OutputFile;
    return IsAbsolutePath(path) ? path : ProcessPaths::launchDirectory() + "/" + path;
}

int App::_reportConfigurationError(const std::string& text) {
    if (silent()) {
        ConsoleSetMuted(false);
        Console::WriteStderr("Configuration Error: " + text + "\n");
        _shutdown();
        return 2;
    }
    ConsoleWriteLine("%rConfiguration Error: %n" + EscapeMarkup(text));
    _shutdown();
    // A broken configuration must not pass for a clean run.
    return 2;
}

int App::_reportFileError(const std::string& text) {
    ConsoleSetMuted(false);
    Console::WriteStderr(text + "\n");
    _shutdown();
    return 2;
}

// A file the user named, to read or to write: absolute as typed, else below the launch directory
// (the working directory is the application's).
std::string App::_launchPath(const std::string& path) {
    if (IsAbsolutePath(path)) return path;
    return ProcessPaths::launchDirectory() + "/" + path;
}

// A path the user typed: kept when absolute, else taken against the launch directory when
// something exists there, else kept as typed (a module name, say). An absolute path is kept even
// when it is not normalised ("/src/", "/a/./b"): joined to the launch directory it could name
// some other directory that happens to exist there.
static std::string resolveUserPath(const std::string& path) {
    if (IsAbsolutePath(path)) return path;
    const std::string full = RealPath(ProcessPaths::launchDirectory() + "/" + path);
    return FileType(full) != 0 ? full : path;
}

// The --stdin path in full, taken against the launch directory when relative. The file need not
// exist, so nothing on disk decides.
std::string App::_stdinSourcePath() const {
    const std::string& path = _options->StdinPath;
    return RealPath(IsAbsolutePath(path) ? path : ProcessPaths::launchDirectory() + "/" + path);
}

std::string App::readStandardInput() {
    std::string text;
    char buffer[65536];
    while (const std::size_t count = Console::ReadStdin(buffer, sizeof buffer))
        text.append(buffer, count);
    return text;
}

std::string App::_modulePathOverride() const {
    return _options->ModPath.empty() ? "" : resolveUserPath(_options->ModPath);
}

namespace {

// Words of letters, digits and "_" joined by one dot (brl.linkedlist), and no .bmx file name.
bool isModuleName(std::string_view name) {
    const auto isWordChar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    };
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return false;
    if (name.find('.', dot + 1) != std::string_view::npos) return false;
    if (EqualsIgnoringCase(name.substr(dot + 1), "bmx")) return false;
    return std::all_of(name.begin(), name.begin() + long(dot), isWordChar) &&
           std::all_of(name.begin() + long(dot) + 1, name.end(), isWordChar);
}

// Something is there, a file or directory or anything else (a device, a pipe), taken against the
// launch directory when relative.
bool pathExists(const std::string& path) {
    const std::string full =
        IsAbsolutePath(path) ? path : ProcessPaths::launchDirectory() + "/" + path;
    return FileType(full) != FILETYPE_NONE || Platform::Identity(full).has_value();
}

}  // namespace

bool App::_reportMissingInputs() const {
    std::vector<std::string> inputs;
    if (!_options->InputFile.empty())
        inputs.push_back(_options->InputFile);
    else
        inputs = _options->Arguments;
    bool missing = false;
    for (const std::string& input : inputs) {
        if (pathExists(input) || isModuleName(input)) continue;
        Console::WriteStderr("No such file or directory: " + input + "\n");
        missing = true;
    }
    return missing;
}

void App::_addFilesToCollector(BmxCollector& collector) {
    const std::string& launch = ProcessPaths::launchDirectory();
    if (!_options->InputFile.empty()) {
        collector.addPath(resolveUserPath(_options->InputFile));
        return;
    }
    if (_options->hasArguments()) {
        for (const std::string& argument : _options->Arguments)
            collector.addPath(resolveUserPath(argument));
        return;
    }
    collector.addPath(launch);
    collector.setRoot(launch);
}

void App::writeHeader() {
    ConsoleWriteLine("%g" + AssemblyInfo::versionBanner());
    ConsoleWriteLine(AssemblyInfo::copyrightLine());
    ConsoleWriteLine(std::string("%c") + AssemblyInfo::HOMEPAGE + "%n");
    ConsoleWriteLine("");
}

void App::_shutdown() {
    ConsoleSetMuted(false);
    if (_services) _services->stopServices();
}

std::string App::TimeText(uint32_t elapsed) {
    const uint32_t whole = elapsed / 1000;
    const float fraction = static_cast<float>(elapsed / 1000.0 - whole);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%#.9g", static_cast<double>(fraction));
    const std::string digits = std::string(buffer).substr(2, 4);
    return "Total time: " + std::to_string(whole) + "." + digits + " seconds";
}
