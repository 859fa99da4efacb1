/*
 * Turns knurl's command line into typed option values and help text. Constructing the option
 * object runs the inherited parser, which reaches members only through the fields and metadata
 * entered in the type registry, so registration has to come before construction. The parser stores
 * option texts as given; those of --color, --fail-level and --exclude get their meaning only when
 * the accessors here are called, so a bad colour or level is reported then and not while parsing.
 */
#include "shell/console_options.h"

#include "core/ascii_text.h"
#include "core/errors.h"
#include "core/process_paths.h"
#include "core/type_registry.h"
#include "reporting/console.h"

// ProcessPaths has to hold the arguments by now; main records them before it creates the
// application.
ConsoleOptions::ConsoleOptions() : ConsoleOptions(ProcessPaths::arguments()) {}

// Parsing runs in the body, after the default member values are set, so an option that is not
// given keeps its default, such as "simple" for Format. An unknown option or a missing value
// throws out of the constructor, and no object results.
ConsoleOptions::ConsoleOptions(const std::vector<std::string>& arguments) {
    init(arguments);
}

// Undoes the joining in _assign, which puts each further --exclude value on a new line: "--exclude
// a --exclude b" is stored as "a\nb" and comes back as "a" and "b". A pattern that itself held a
// line break would come back as two.
std::vector<std::string> ConsoleOptions::excludePatterns() const {
    std::vector<std::string> patterns;
    std::size_t start = 0;
    while (start < Exclude.size()) {
        std::size_t end = Exclude.find('\n', start);
        // The last pattern has no line break after it. Taking the size as its end moves start to
        // size + 1 below, which ends the loop.
        if (end == std::string::npos) end = Exclude.size();
        // Drops empty pieces: the values "a", "" and "b" are stored as "a\n\nb" and yield two
        // patterns.
        if (end > start) patterns.push_back(Exclude.substr(start, end - start));
        start = end + 1;
    }
    return patterns;
}

void ConsoleOptions::showHelp() const {
    ConsoleWriteLine("Usage%n: knurl [options] [--input input] [--output output]");
    ConsoleWriteLine("");
    ConsoleWriteLine("Checks source code for style guidelines.");
    ConsoleWriteLine("");
    ConsoleWriteLine("%YCommands:%n ");
    // The lines are wrapped for 80 columns. The longest documented name, report-unused-directives,
    // has 24 characters, so createHelp pads names to 29 and hands WrapText an indent of 36; a
    // longer LongName shifts every description.
    ConsoleWriteLine(createHelp(80, true));
}

// A member of the option classes can be set from the command line only if it is entered here. Both
// types have to be registered before a ConsoleOptions is built.
void registerOptionTypes(TypeRegistry& registry) {
    // These fields carry no metadata, so the help omits them, and the parser skips the two that
    // begin with "_".
    registry.add<CommandLineOptions>("CommandLineOptions")
        .field("_isInitialised", &CommandLineOptions::_isInitialised)
        .field("_optionLookup", &CommandLineOptions::_optionLookup)
        .field("Arguments", &CommandLineOptions::Arguments)
        .field("AllowForwardSlash", &CommandLineOptions::AllowForwardSlash);
    // A field answers to its registered name and its LongName in any letter case, but to its
    // ShortName only exactly, which keeps -v and -V apart. The first match wins, so names must
    // stay unique. Description puts an option into the help and among the spelling suggestions:
    // "--formt" is one edit from "format" and suggests it, while Help, having no metadata, is
    // found by its name but never listed or suggested. ImplicitValue makes a bare --explain store
    // "all"; Repeatable makes --exclude collect its values instead of replacing them.
    registry.add<ConsoleOptions, CommandLineOptions>("ConsoleOptions")
        .field(
            "NoLogo", &ConsoleOptions::NoLogo,
            R"(Description="Hides the copyright notice and header information" LongName="nologo" ShortName="n")")
        .field("InputFile", &ConsoleOptions::InputFile,
               R"(Description="The input file or module to parse" LongName="input" ShortName="i")")
        .field(
            "StdinPath", &ConsoleOptions::StdinPath,
            R"(Description="Reads the source from standard input and reports it as the file at this path; with --fix, writes the fixed text to standard output and the report to standard error" LongName="stdin")")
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
            "Explain", &ConsoleOptions::Explain,
            R"(Description="Prints what RULE finds and why, its parameters with their defaults and the values in force here, and its fix, and exits; without a rule, lists the rules" LongName="explain" ImplicitValue="all")")
        .field(
            "Select", &ConsoleOptions::Select,
            R"(Description="Runs only these rules, comma-separated rule names, categories or all, whatever the rules file enables" LongName="select")")
        .field(
            "Ignore", &ConsoleOptions::Ignore,
            R"(Description="Leaves out these rules, comma-separated rule names, categories or all; a narrower --select name wins" LongName="ignore")")
        .field(
            "Statistics", &ConsoleOptions::Statistics,
            R"(Description="Lists, instead of the offenses, one line per rule with its count and how many a fix would mend, most first; with --format=json as one JSON document" LongName="statistics")")
        .field(
            "Exclude", &ConsoleOptions::Exclude,
            R"(Description="Leaves out of directory scans the files matching GLOB, taken against the launch directory; may be repeated" LongName="exclude" Repeatable="1")")
        .field(
            "NoDefaultExcludes", &ConsoleOptions::NoDefaultExcludes,
            R"(Description="Inspects also what the built-in patterns leave out: tests, test and examples folders and Copy of files" LongName="no-default-excludes")")
        .field(
            "Verbose", &ConsoleOptions::Verbose,
            R"(Description="Says on standard error how many files each exclude pattern left out" LongName="verbose")")
        .field(
            "UnsafeFixes", &ConsoleOptions::UnsafeFixes,
            R"(Description="With --fix or --diff, applies the unsafe fixes too: renames of declarations whose uses keep their spelling" LongName="unsafe-fixes")")
        .field(
            "Init", &ConsoleOptions::Init,
            R"(Description="Writes a knurl_rules.ini for the tree inspected, with the conventions and limits it already keeps, and exits; never overwrites one" LongName="init")")
        .field(
            "PrintTreeFile", &ConsoleOptions::PrintTreeFile,
            R"(Description="Prints the syntax tree of FILE, one node a line with its kind, line and column, and exits; the syntax errors go to standard error" LongName="print-tree")")
        .field("Help", &ConsoleOptions::Help);
}

// Compares in lower case, so "Always" is accepted. Without --color the member's default "auto"
// applies; an explicitly empty text matches nothing and throws.
ColourMode ConsoleOptions::colourMode() const {
    const std::string mode = AsciiLowered(ColorMode);
    if (mode == "auto") return ColourMode::Auto;
    if (mode == "always") return ColourMode::Always;
    if (mode == "never") return ColourMode::Never;
    // Passes the text as the user typed it, not the lowered copy.
    throw CommandLineArgumentsException::Create("expected auto, always or never", "color",
                                                ColorMode);
}

// The empty default means that no level was asked for, so it gives no value instead of throwing.
// Words and letters are equal in any case: "E", "e" and "Error" all give Severity::Error.
std::optional<Severity> ConsoleOptions::failLevel() const {
    const std::string level = AsciiLowered(FailLevel);
    if (level.empty()) return std::nullopt;
    if (level == "convention" || level == "c") return Severity::Convention;
    if (level == "error" || level == "e") return Severity::Error;
    throw CommandLineArgumentsException::Create("expected convention, error, C or E", "fail-level",
                                                FailLevel);
}
