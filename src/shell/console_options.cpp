#include "shell/console_options.h"

#include "core/process_paths.h"
#include "core/type_registry.h"
#include "reporting/console.h"

ConsoleOptions::ConsoleOptions() : ConsoleOptions(ProcessPaths::arguments()) {}

ConsoleOptions::ConsoleOptions(const std::vector<std::string>& arguments) {
    init(arguments);
}

int ConsoleOptions::showHelp() const {
    ConsoleWriteLine("Usage%n: knurl [options] [--input input] [--output output]");
    ConsoleWriteLine("");
    ConsoleWriteLine("Checks source code for style guidelines.");
    ConsoleWriteLine("");
    ConsoleWriteLine("%YCommands:%n ");
    ConsoleWriteLine(createHelp(80, true));
    return 0;
}

void registerOptionTypes(TypeRegistry& registry) {
    registry.add<CommandLineOptions>("CommandLineOptions")
        .field("_isInitialised", &CommandLineOptions::_isInitialised)
        .field("_optionLookup", &CommandLineOptions::_optionLookup)
        .field("Arguments", &CommandLineOptions::Arguments)
        .field("AllowForwardSlash", &CommandLineOptions::AllowForwardSlash);
    registry.add<ConsoleOptions, CommandLineOptions>("ConsoleOptions")
        .field(
            "NoLogo", &ConsoleOptions::NoLogo,
            R"(Description="Hides the copyright notice and header information" LongName="nologo" ShortName="n")")
        .field("InputFile", &ConsoleOptions::InputFile,
               R"(Description="The input file or module to parse" LongName="input" ShortName="i")")
        .field(
            "StdinPath", &ConsoleOptions::StdinPath,
            R"(Description="Reads the source from standard input and reports it as the file at this path" LongName="stdin")")
        .field("Format", &ConsoleOptions::Format,
               R"(Description="The formatter to use" LongName="format" ShortName="f")")
        .field(
            "ModPath", &ConsoleOptions::ModPath,
            R"(Description="The full path to the blitzmax module directory" LongName="mod-path" ShortName="m")")
        .field("Silent", &ConsoleOptions::Silent,
               R"(Description="Supresses output to the console" LongName="silent" ShortName="s")")
        .field(
            "showExecutionTime", &ConsoleOptions::showExecutionTime,
            R"(Description="Displays the total execution time at the end of the scan." LongName="show-time" ShortName="t")")
        .field(
            "showVersionInfo", &ConsoleOptions::showVersionInfo,
            R"(Description="Displays the current version and exits." LongName="version" ShortName="v")")
        .field(
            "showVerboseVersionInfo", &ConsoleOptions::showVerboseVersionInfo,
            R"(Description="Displays more detailed version info and exits." LongName="verbose-version" ShortName="V")")
        .field("configFile", &ConsoleOptions::configFile,
               R"(Description="Path of configuration file to use" LongName="config" ShortName="c")")
        .field(
            "ReportUnusedDirectives", &ConsoleOptions::ReportUnusedDirectives,
            R"(Description="Reports the suppression comments that silenced no offense." LongName="report-unused-directives")")
        .field("Fix", &ConsoleOptions::Fix,
               R"(Description="Fixes in place what has a safe fix" LongName="fix")")
        .field(
            "Diff", &ConsoleOptions::Diff,
            R"(Description="Shows the fixes as a unified diff, changes nothing" LongName="diff")")
        .field(
            "languageServer", &ConsoleOptions::languageServer,
            R"(Description="Runs as a Language Server Protocol server on standard input and output." LongName="lsp")")
        .field(
            "BaselineFile", &ConsoleOptions::BaselineFile,
            R"(Description="Leaves out the offenses that the baseline FILE records." LongName="baseline")")
        .field(
            "WriteBaselineFile", &ConsoleOptions::WriteBaselineFile,
            R"(Description="Writes the offenses found, counted per file and rule, as a baseline to FILE." LongName="write-baseline")")
        .field(
            "Jobs", &ConsoleOptions::Jobs,
            R"(Description="Files inspected at once; default: one per core" LongName="jobs" ShortName="j")")
        .field(
            "ListRules", &ConsoleOptions::ListRules,
            R"(Description="Lists every rule with its state, settings and description, and exits." LongName="list-rules")")
        .field(
            "RulesFile", &ConsoleOptions::RulesFile,
            R"(Description="The rules file to use instead of the nearest knurl_rules.ini." LongName="rules")")
        .field(
            "OutputFile", &ConsoleOptions::OutputFile,
            R"(Description="Writes the report to this file, completely or not at all" LongName="output" ShortName="o")")
        .field(
            "FailLevel", &ConsoleOptions::FailLevel,
            R"(Description="Ends with status 1 when an offense at or above this level was reported: convention or error, or their letters C and E" LongName="fail-level")")
        .field(
            "ColorMode", &ConsoleOptions::ColorMode,
            R"(Description="Colours the output: auto, the default, colours a terminal unless NO_COLOR is set or TERM is dumb; always colours a pipe too, as FORCE_COLOR does; never" LongName="color")")
        .field(
            "PrintTreeFile", &ConsoleOptions::PrintTreeFile,
            R"(Description="Prints the syntax tree of FILE, one node a line with its kind, line and column, and exits; the syntax errors go to standard error" LongName="print-tree")")
        .field("Help", &ConsoleOptions::Help);
}
