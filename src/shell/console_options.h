// knurl's own options: each field's metadata names its long and short option and its help text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/severity.h"
#include "shell/command_line_options.h"

// What --color asks for.
enum class ColourMode { Auto, Always, Never };

class ConsoleOptions : public CommandLineOptions {
  public:
    int32_t NoLogo = 0;
    std::string InputFile;
    // When given, the source is read from standard input and reported as the file at this path.
    std::string StdinPath;
    std::string Format = "simple";
    std::string ModPath;
    int32_t Silent = 0;
    uint8_t showExecutionTime = 0;
    uint8_t showVersionInfo = 0;
    uint8_t showVerboseVersionInfo = 0;
    std::string configFile;
    int32_t ReportUnusedDirectives = 0;
    int32_t Fix = 0;
    int32_t Diff = 0;
    uint8_t languageServer = 0;
    std::string BaselineFile;
    int32_t ListRules = 0;
    std::string RulesFile;
    std::string WriteBaselineFile;
    int32_t Jobs = 0;                // 0: one per hardware thread
    std::string OutputFile;          // "": the report goes to standard output
    std::string FailLevel;           // "", "convention" or "error" (C, E)
    std::string ColorMode = "auto";  // auto, always or never
    std::string Explain;             // a rule's name; "all" (or no value) lists every rule
    std::string Select;              // rules, categories or all, comma-separated
    std::string Ignore;
    int32_t Statistics = 0;
    std::string Exclude;  // the patterns of every --exclude, one a line
    int32_t NoDefaultExcludes = 0;
    int32_t Verbose = 0;
    int32_t UnsafeFixes = 0;
    int32_t Init = 0;
    std::string PrintTreeFile;  // --print-tree FILE: prints the syntax tree and exits
    int32_t Help = 0;

    // Parses the process's arguments (ProcessPaths::arguments()).
    ConsoleOptions();
    // Parses the given arguments; the first is the program's own path.
    explicit ConsoleOptions(const std::vector<std::string>& arguments);

    // The texts of --color and --fail-level as what they stand for (letter case ignored); each
    // throws CommandLineArgumentsException for a text that names nothing.
    ColourMode colourMode() const;
    // None when --fail-level is not given.
    std::optional<Severity> failLevel() const;

    void showHelp() const;
    bool isEmpty() const { return InputFile.empty() && Arguments.empty(); }
    // The patterns of every --exclude, in order.
    std::vector<std::string> excludePatterns() const;
};

class TypeRegistry;
// Enters CommandLineOptions and ConsoleOptions, with their option fields, into the registry.
void registerOptionTypes(TypeRegistry& registry);
