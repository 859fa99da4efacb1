// The run sequence: parse the options, answer help and version requests, start the services,
// check the reporter and the configuration, collect the sources, configure the rules, run the
// inspection and stop the services. run() returns the process exit status.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/object.h"
#include "core/service_manager.h"
#include "engine/rule_selection.h"
#include "engine/run_result.h"
#include "engine/severity.h"
#include "shell/console_options.h"

class BaseRule;
class BmxCollector;
class RuleConfigurationService;

class App : public Object {
  public:
    std::unique_ptr<ConsoleOptions> _options;
    std::unique_ptr<ServiceManager> _services;

    static std::unique_ptr<App> Create() { return std::make_unique<App>(); }

    // The whole run; the exit status: 0 for every orderly end (with --silent: 1 when offenses
    // were found, 2 for a configuration error). Errors other than configuration errors escape.
    int run();
    int _execute();
    void writeHeader();
    void _setup();
    void _shutdown();
    void registerServices();
    void _addFilesToCollector(BmxCollector& collector);

    // Everything standard input holds, as bytes.
    static std::string readStandardInput();

    // The exit status of a finished inspection, from its result alone: 2 when a file could not
    // be read or written; with a fail level, 1 when an offense at or above it is left
    // uncorrected; under --silent, 1 when any is; else 0.
    static int ExitStatus(const RunResult& result, std::optional<Severity> failLevel, bool silent);

    // "Total time: 1.2339 seconds" for 1234 ms, digits cut from the single-precision fraction.
    static std::string TimeText(uint32_t elapsedMilliseconds);

  private:
    // run() without the final check of standard output.
    int _run();
    void _configureColour();
    // --output taken against the launch directory.
    std::string _outputPath() const;
    // Writes "No such file or directory: ..." for every input that names nothing that exists and
    // no module; true when there was one.
    bool _reportMissingInputs() const;
    // Writes an output failure to standard error; gives the status to end with.
    static int _reportOutputError(const std::string& text);
    // --mod-path, resolved against the launch directory like any path the user types.
    std::string _modulePathOverride() const;
    // The full path that a text from standard input (--stdin) is reported as.
    std::string _stdinSourcePath() const;
    static std::string _launchPath(const std::string& path);
    // Loads the rules file this run uses: --rules, else the nearest one from `root` upwards.
    // Raises RulesFileException for a --rules file that cannot be read.
    void _loadRulesFile(RuleConfigurationService& service, const std::string& root) const;
    // --list-rules: the rules as this run would configure them.
    int _listRules();
    // --explain: one rule's documentation with the values in force, or the list of rules.
    int _explain();
    // --init: writes knurl_rules.ini for the tree, never over an existing file.
    int _init();
    // --select and --ignore as lists; "" in `error` unless a name is no rule, category or all.
    RuleSelection _ruleSelection(std::string& error) const;
    // Switches the rules on and off as --select and --ignore say, over the rules file.
    void _applySelection(const std::vector<BaseRule*>& rules) const;
    // The built-in and the --exclude patterns for a directory scan.
    void _addExcludes(BmxCollector& collector) const;
    // --print-tree: the syntax tree of one file.
    int _printTree();
    int _runLanguageServer();
    bool silent() const { return _options && _options->Silent != 0; }
    // Prints a configuration error as the run's outcome and gives the status to end with.
    int _reportConfigurationError(const std::string& text);
    // A file the run was told to read or write cannot be used: the text on standard error,
    // status 2.
    int _reportFileError(const std::string& text);
};
