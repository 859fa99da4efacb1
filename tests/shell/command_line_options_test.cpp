/*
 * Turns argument lists into ConsoleOptions and compares the resulting fields, positional
 * arguments, error messages and help table with fixed expectations. The OptionsTest cases go
 * through parse(), or through failureOf() when the message of a rejected argument is wanted, and
 * the fixture registers the types before each of them. The CommandLineHelpersTest cases need no
 * fixture and call the helpers directly: finding where an option name starts, splitting it from
 * its value, reading meta strings and wrapping text. Several tests keep their inputs in a local
 * table and name the failing input in the assertion message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "platform/platform.h"
#include "shell/app_types.h"
#include "shell/command_line_helpers.h"
#include "shell/console_options.h"

namespace {

class OptionsTest : public ::testing::Test {
  protected:
    // Runs before each test of the fixture, so registering must bear being repeated within one
    // process.
    void SetUp() override { registerAllTypes(); }

    // Puts the program name in front, as in argv, so the tests list only real arguments. The
    // vector is taken by value because it is changed here.
    static ConsoleOptions parse(std::vector<std::string> args) {
        args.insert(args.begin(), "knurl");
        return ConsoleOptions(args);
    }

    // Gives the message of the PlainTextError that parsing throws, or an empty string when the
    // arguments are accepted. An exception of another type passes through and fails the test.
    static std::string failureOf(std::vector<std::string> args) {
        try {
            parse(std::move(args));
        } catch (const PlainTextError& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(OptionsTest, NoArgumentsKeepsEveryDefault) {
    ConsoleOptions o = parse({});
    EXPECT_EQ(o.NoLogo, 0);
    EXPECT_EQ(o.Format, "simple");
    EXPECT_EQ(o.InputFile, "");
    EXPECT_EQ(o.Help, 0);
    // Empty although the constructor was handed the program name: the first element is not counted
    // as an argument.
    EXPECT_TRUE(o.isEmpty());
    EXPECT_TRUE(o.isInitialized());
    // The one default here that depends on the platform.
    EXPECT_EQ(o.AllowForwardSlash, Platform::SLASH_OPTIONS_DEFAULT);
}

// An option answers to its long name, its short name and the name of its field, with "=" or ":"
// before the value, and the long name in either letter case.
TEST_F(OptionsTest, InputFormsAllSetTheInputFile) {
    for (const char* form : {"--input=src/a.bmx", "--input:src/a.bmx", "-i=src/a.bmx",
                             "--INPUT=src/a.bmx", "--inputfile=src/a.bmx", "-i:src/a.bmx"}) {
        EXPECT_EQ(parse({form}).InputFile, "src/a.bmx") << form;
    }
    // Splitting at the first ":" would cut the drive letter off and leave "input=C" as the name.
    EXPECT_EQ(parse({"--input=C:/x"}).InputFile, "C:/x") << "= wins over :";
    // The switch takes effect while the arguments are being read: it stands first, and the next
    // argument is already read with "/" as a prefix.
    EXPECT_EQ(parse({"--AllowForwardSlash=1", "/i=src/a.bmx"}).InputFile, "src/a.bmx");
}

TEST_F(OptionsTest, ValuesAndFlags) {
    EXPECT_EQ(parse({"--nologo"}).NoLogo, 1);
    // Same result as without "=": a number field never sees the empty text.
    EXPECT_EQ(parse({"--nologo="}).NoLogo, 1) << "an empty value becomes 1";
    EXPECT_EQ(parse({"--nologo=0"}).NoLogo, 0);
    EXPECT_EQ(parse({"--NoLogo"}).NoLogo, 1);
    // Text that is no number gives 0, so "yes" leaves the flag off. A number is kept as it is, as
    // the 2 on the next line shows.
    EXPECT_EQ(parse({"--version=yes"}).showVersionInfo, 0);
    EXPECT_EQ(parse({"--show-time=2"}).showExecutionTime, 2);
    // Short names keep their letter case, unlike long ones: -v and -V are different options and
    // neither sets the other's field.
    EXPECT_EQ(parse({"-v"}).showVersionInfo, 1);
    EXPECT_EQ(parse({"-v"}).showVerboseVersionInfo, 0);
    EXPECT_EQ(parse({"-V"}).showVerboseVersionInfo, 1);
    EXPECT_EQ(parse({"-c=path"}).configFile, "path");
    EXPECT_EQ(parse({"--config=path"}).configFile, "path");
    EXPECT_EQ(parse({"--mod-path=/mods"}).ModPath, "/mods");
    EXPECT_EQ(parse({"-s"}).Silent, 1);
    // Parsing stores the value without judging it; the unknown format is refused later, when the
    // program runs.
    EXPECT_EQ(parse({"--format=xml"}).Format, "xml");
    // A long name is also accepted after a single dash.
    for (const char* help : {"--help", "-help", "--HELP"})
        EXPECT_EQ(parse({help}).Help, 1);
    EXPECT_EQ(parse({"--AllowForwardSlash=1", "/help"}).Help, 1);
}

// A text option without "=" or ":" takes the next argument, whatever it looks like; a flag never
// does, and "=" with nothing after it still gives "1".
TEST_F(OptionsTest, TextOptionsWithoutSeparatorTakeTheNextArgument) {
    // The member pointer lets one table cover different text fields: each row says which field its
    // option must fill and which arguments must remain positional.
    struct Case {
        std::vector<std::string> arguments;
        std::string ConsoleOptions::*field;
        std::string value;
        std::vector<std::string> positional;
    };
    // The rows differ in what follows the option. "-o -v" stores "-v" as the file name instead of
    // asking for the version, while -n, a flag, leaves a.bmx among the positional arguments and
    // InputFile empty.
    const Case cases[] = {
        {{"--input", "src/a.bmx", "b.bmx"}, &ConsoleOptions::InputFile, "src/a.bmx", {"b.bmx"}},
        {{"-f", "json"}, &ConsoleOptions::Format, "json", {}},
        {{"--format", "sarif", "--nologo"}, &ConsoleOptions::Format, "sarif", {}},
        {{"-c", "my.ini"}, &ConsoleOptions::configFile, "my.ini", {}},
        {{"-m", "/opt/mod"}, &ConsoleOptions::ModPath, "/opt/mod", {}},
        {{"-o", "out.sarif", "x.bmx"}, &ConsoleOptions::OutputFile, "out.sarif", {"x.bmx"}},
        {{"-o", "-v"}, &ConsoleOptions::OutputFile, "-v", {}},
        {{"--fail-level", "E"}, &ConsoleOptions::FailLevel, "E", {}},
        {{"--color", "never"}, &ConsoleOptions::ColorMode, "never", {}},
        {{"--input="}, &ConsoleOptions::InputFile, "1", {}},
        {{"-n", "a.bmx"}, &ConsoleOptions::InputFile, "", {"a.bmx"}},
    };
    for (const Case& c : cases) {
        const ConsoleOptions o = parse(c.arguments);
        EXPECT_EQ(o.*c.field, c.value) << c.arguments.front();
        EXPECT_EQ(o.Arguments, c.positional) << c.arguments.front();
    }
    EXPECT_EQ(parse({"-n", "a.bmx"}).NoLogo, 1);
    // The option must be last for this error, since a following argument would be taken as its
    // value.
    EXPECT_EQ(failureOf({"a.bmx", "--format"}), "Option \"format\" needs a value.");
}

// A number option takes the next argument when that is a number (-j 4), and otherwise stays a
// switch set to 1, as it always was.
TEST_F(OptionsTest, NumberOptionsTakeAFollowingNumber) {
    struct Case {
        std::vector<std::string> arguments;
        int32_t jobs;
        std::vector<std::string> positional;
    };
    // In "-j=3 5" the separator has already supplied the value, so 5 stays positional. In "-j
    // a.bmx" the next argument is no number: jobs becomes 1 and the file is not lost.
    const Case cases[] = {
        {{"-j", "4"}, 4, {}},      {{"--jobs", "12", "a.bmx"}, 12, {"a.bmx"}},
        {{"-j=3", "5"}, 3, {"5"}}, {{"-j", "a.bmx"}, 1, {"a.bmx"}},
        {{"-j"}, 1, {}},
    };
    for (const Case& c : cases) {
        const ConsoleOptions o = parse(c.arguments);
        // Several rows begin with -j, so the argument count is added to tell them apart in a
        // failure.
        EXPECT_EQ(o.Jobs, c.jobs) << c.arguments[0] << " " << c.arguments.size();
        EXPECT_EQ(o.Arguments, c.positional) << c.arguments[0];
    }
}

TEST_F(OptionsTest, PositionalArgumentsKeepTheirOrder) {
    if (Platform::SLASH_OPTIONS_DEFAULT) GTEST_SKIP() << "a leading \"/\" starts an option here";
    // "-", "/" and "--=x" carry no option name and are kept as plain arguments instead of being
    // rejected. The absolute path stays one too, because "/" is no option prefix here.
    ConsoleOptions o = parse({"b.bmx", "-", "/", "x", "--=x", "/home/me/game.bmx", "a.bmx"});
    EXPECT_EQ(o.Arguments, (std::vector<std::string>{"b.bmx", "-", "/", "x", "--=x",
                                                     "/home/me/game.bmx", "a.bmx"}));
    EXPECT_EQ(o.countArguments(), 7);
    EXPECT_EQ(o.getArgument(0), "b.bmx");
    // Valid indexes run from 0 to 6. One past the end and a negative index both give an empty
    // string, not an exception.
    EXPECT_EQ(o.getArgument(7), "");
    EXPECT_EQ(o.getArgument(-1), "");
    EXPECT_FALSE(o.isEmpty());
}

// The message repeats the name as it was read, without dashes and value. "-5" is taken as an
// option named 5, not as a negative number, and in "--a:b=1" the "=" wins, so the colon belongs to
// the name.
TEST_F(OptionsTest, OptionsThatNameNoFieldFail) {
    EXPECT_EQ(failureOf({"-h"}), "Attempted to set option \"h\", but failed.");
    EXPECT_EQ(failureOf({"-?"}), "Attempted to set option \"?\", but failed.");
    EXPECT_EQ(failureOf({"--outfile=x"}), "Attempted to set option \"outfile\", but failed.");
    EXPECT_EQ(failureOf({"-5"}), "Attempted to set option \"5\", but failed.");
    EXPECT_EQ(failureOf({"--a:b=1"}), "Attempted to set option \"a:b\", but failed.");
    // With "/" as a prefix, everything after the first slash becomes the option name, so an
    // absolute path can no longer be given as it stands.
    EXPECT_EQ(failureOf({"--AllowForwardSlash=1", "/home/me/game.bmx"}),
              "Attempted to set option \"home/me/game.bmx\", but failed.");
    // This name does match a field, Arguments, but that is a list and cannot be set from text, so
    // the failure differs from that of an unknown name.
    EXPECT_EQ(failureOf({"--arguments=x"}), "ERROR");
}

// An unknown option names the one long option spelt close to it, if there is one.
TEST_F(OptionsTest, AnUnknownOptionSuggestsTheCloseLongOption) {
    // An empty second value means no suggestion. The close ones cover a missing letter, an extra
    // one, swapped neighbours and upper case; "outfile" shares only its first three letters with
    // "output" and is too far away.
    const std::pair<const char*, const char*> cases[] = {
        {"--formt=json", "format"},
        {"--FORMT", "format"},
        {"--colour=never", "color"},
        {"--fial-level=C", "fail-level"},
        {"--jbos=2", "jobs"},
        {"--fx", "fix"},
        {"-h", ""},
        {"--outfile=x", ""},
        {"--zzzzzzzz", ""},
    };
    for (const auto& [argument, suggestion] : cases) {
        try {
            parse({argument});
            // Reached only when parse() did not throw; without it an accepted argument would pass
            // unnoticed.
            ADD_FAILURE() << argument << " was taken";
        } catch (const UnknownOptionError& e) {
            EXPECT_EQ(e.suggestion, suggestion) << argument;
        }
    }
}

// Such fields hold the object's own state, and setting one from the command line could upset
// parsing. The letter case and the number of dashes must make no difference.
TEST_F(OptionsTest, FieldsWhoseNamesBeginWithAnUnderscoreAreNoOptions) {
    for (const char* argument :
         {"--_optionLookup=x", "--_isInitialised=0", "--_ISINITIALISED", "-_isInitialised=1"}) {
        // Drops one dash or two, depending on whether the second character is a dash:
        // "-_isInitialised=1" becomes "_isInitialised=1".
        const std::string name = std::string(argument).substr(argument[1] == '-' ? 2 : 1);
        // Without "=" find() returns npos and substr takes the whole name, which is what the third
        // argument needs.
        EXPECT_EQ(failureOf({argument}),
                  "Attempted to set option \"" + name.substr(0, name.find('=')) + "\", but failed.")
            << argument;
    }
}

TEST_F(OptionsTest, ReinitialisingEmptiesPositionalArgumentsOnly) {
    ConsoleOptions o = parse({"--nologo", "a.bmx"});
    // init() gets the full list including the program name, which parse() otherwise adds. NoLogo
    // keeps its 1 from the first round, because option fields are not set back to their defaults.
    o.init({"knurl", "b.bmx"});
    EXPECT_EQ(o.Arguments, (std::vector<std::string>{"b.bmx"}));
    EXPECT_EQ(o.NoLogo, 1);
}

TEST_F(OptionsTest, ExplainMayGoWithoutARuleAndExcludeRepeats) {
    struct Case {
        std::vector<std::string> args;
        std::string explain;
        std::vector<std::string> arguments;
    };
    // The value of --explain is optional, so it cannot follow the rule of the other text options,
    // which take whatever comes next: an argument that starts an option is left alone and "all" is
    // filled in.
    const Case cases[] = {
        {{"--explain"}, "all", {}},
        {{"--explain", "style/space_after_comma"}, "style/space_after_comma", {}},
        {{"--explain=lint"}, "lint", {}},
        {{"--explain", "--nologo", "src"}, "all", {"src"}},  // an option after it is no rule
    };
    for (const Case& c : cases) {
        const ConsoleOptions o = parse(c.args);
        EXPECT_EQ(o.Explain, c.explain) << c.args.size();
        EXPECT_EQ(o.Arguments, c.arguments);
    }
    // Each repeat adds a pattern instead of replacing the last one, in the order given and in all
    // three ways of writing the value. The blank in "x y" must not split it.
    const ConsoleOptions o = parse({"--exclude", "tests/*", "--exclude=old", "--exclude:x y"});
    EXPECT_EQ(o.excludePatterns(), (std::vector<std::string>{"tests/*", "old", "x y"}));
    EXPECT_EQ(parse({}).excludePatterns(), std::vector<std::string>{});
}

// The text starts at column 37: 6 for the short name, 2 for the dashes, 24 for the longest name
// and 5 blanks. A longer option name therefore shifts every row. Each line ends with a blank,
// because wrapping puts one after each word. Rows follow the field names, not the long names,
// which is why --show-time, --verbose-version and --version stand between --select and --silent.
TEST_F(OptionsTest, HelpTableIsExact) {
    // The name column is as wide as the longest long name; an option without a short name has
    // blanks in the short-name column.
    const std::string expected =
        "      --baseline                     Leaves out the offenses that the baseline \n"
        "                                     FILE records. \n"
        "      --color                        Colours the output: auto, the default, \n"
        "                                     colours a terminal unless NO_COLOR is set \n"
        "                                     or TERM is dumb; always colours a pipe too, \n"
        "                                     as FORCE_COLOR does; never \n"
        "  -c  --config                       Path of configuration file to use \n"
        "      --diff                         Shows the fixes as a unified diff, changes \n"
        "                                     nothing \n"
        "      --exclude                      Leaves out of directory scans the files \n"
        "                                     matching GLOB, taken against the launch \n"
        "                                     directory; may be repeated \n"
        "      --explain                      Prints what RULE finds and why, its \n"
        "                                     parameters with their defaults and the \n"
        "                                     values in force here, and its fix, and \n"
        "                                     exits; without a rule, lists the rules \n"
        "      --fail-level                   Ends with status 1 when an offense at or \n"
        "                                     above this level was reported: convention \n"
        "                                     or error, or their letters C and E \n"
        "      --fix                          Fixes in place what has a safe fix \n"
        "  -f  --format                       The formatter to use \n"
        "      --ignore                       Leaves out these rules, comma-separated rule \n"
        "                                     names, categories or all; a narrower \n"
        "                                     --select name wins \n"
        "      --init                         Writes a knurl_rules.ini for the tree \n"
        "                                     inspected, with the conventions and limits \n"
        "                                     it already keeps, and exits; never \n"
        "                                     overwrites one \n"
        "  -i  --input                        The input file or module to parse \n"
        "  -j  --jobs                         Files inspected at once; default: one per \n"
        "                                     core \n"
        "      --lsp                          Runs as a Language Server Protocol server on \n"
        "                                     standard input and output. \n"
        "      --list-rules                   Lists every rule with its state, settings \n"
        "                                     and description, and exits. \n"
        "  -m  --mod-path                     The full path to the blitzmax module \n"
        "                                     directory \n"
        "      --no-default-excludes          Inspects also what the built-in patterns \n"
        "                                     leave out: tests, test and examples folders \n"
        "                                     and Copy of files \n"
        "  -n  --nologo                       Hides the copyright notice and header \n"
        "                                     information \n"
        "  -o  --output                       Writes the report to this file, completely \n"
        "                                     or not at all \n"
        "      --print-tree                   Prints the syntax tree of FILE, one node a \n"
        "                                     line with its kind, line and column, and \n"
        "                                     exits; the syntax errors go to standard \n"
        "                                     error \n"
        "      --report-unused-directives     Reports the suppression comments that \n"
        "                                     silenced no offense. \n"
        "      --rules                        The rules file to use instead of the nearest \n"
        "                                     knurl_rules.ini. \n"
        "      --select                       Runs only these rules, comma-separated rule \n"
        "                                     names, categories or all, whatever the \n"
        "                                     rules file enables \n"
        "  -t  --show-time                    Displays the total execution time at the end \n"
        "                                     of the scan. \n"
        "  -V  --verbose-version              Displays more detailed version info and \n"
        "                                     exits. \n"
        "  -v  --version                      Displays the current version and exits. \n"
        "  -s  --silent                       Supresses output to the console \n"
        "      --statistics                   Lists, instead of the offenses, one line per \n"
        "                                     rule with its count and how many a fix \n"
        "                                     would mend, most first; with --format=json \n"
        "                                     as one JSON document \n"
        "      --stdin                        Reads the source from standard input and \n"
        "                                     reports it as the file at this path; with \n"
        "                                     --fix, writes the fixed text to standard \n"
        "                                     output and the report to standard error \n"
        "      --unsafe-fixes                 With --fix or --diff, applies the unsafe \n"
        "                                     fixes too: renames of declarations whose \n"
        "                                     uses keep their spelling \n"
        "      --verbose                      Says on standard error how many files each \n"
        "                                     exclude pattern left out \n"
        "      --write-baseline               Writes the offenses found, counted per file \n"
        "                                     and rule, as a baseline to FILE. \n";
    EXPECT_EQ(parse({}).createHelp(80, true), expected);
    // The name comes without its dashes; its length sets the width of the name column.
    EXPECT_EQ(parse({})._findLongestName(), "report-unused-directives");
}

// The position is the index where the name starts, so 0 can stand for "not an option": a real name
// has at least one prefix character before it. "--=x" gives 0 because nothing stands between the
// dashes and the separator, and "/a" depends on the slash setting alone.
TEST(CommandLineHelpersTest, OptionNamePosition) {
    struct Case {
        const char* argument;
        int slash;
        int position;
    };
    const Case cases[] = {{"-", 1, 0},   {"a", 1, 0},   {"-a", 0, 1},   {"/a", 1, 1},
                          {"/a", 0, 0},  {"--", 1, 0},  {"--a", 0, 2},  {"-ab", 0, 1},
                          {"/ab", 1, 1}, {"/ab", 0, 0}, {"--=x", 1, 0}, {"-=x", 1, 0},
                          {"-?", 0, 1},  {"x-a", 1, 0}, {"", 1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CommandLineHelpers::GetOptionNamePosition(c.argument, c.slash), c.position)
            << c.argument << " slash=" << c.slash;
}

TEST(CommandLineHelpersTest, SeparatorsNamesAndValues) {
    // "=" is preferred even when a ":" comes earlier, hence 3 and not 1. Without either character
    // the result is -1.
    EXPECT_EQ(CommandLineHelpers::GetSeparatorPos("a:b=c"), 3);
    EXPECT_EQ(CommandLineHelpers::GetSeparatorPos("a:b"), 1);
    EXPECT_EQ(CommandLineHelpers::GetSeparatorPos("ab"), -1);
    EXPECT_EQ(CommandLineHelpers::GetOptionName("input=C:/x"), "input");
    EXPECT_EQ(CommandLineHelpers::GetOptionValue("input=C:/x"), "C:/x");
    EXPECT_EQ(CommandLineHelpers::GetOptionName("nologo"), "nologo");
    // No separator gives an empty value, not an error, so a caller sees a bare flag and an empty
    // value alike.
    EXPECT_EQ(CommandLineHelpers::GetOptionValue("nologo"), "");
    // The argument must be exactly one character long, and a dash is refused because it is an
    // option prefix.
    EXPECT_TRUE(CommandLineHelpers::IsValidChar("?"));
    EXPECT_FALSE(CommandLineHelpers::IsValidChar(""));
    EXPECT_FALSE(CommandLineHelpers::IsValidChar("ab"));
    EXPECT_FALSE(CommandLineHelpers::IsValidChar("-"));
}

TEST(CommandLineHelpersTest, ParseMetaString) {
    // Quotes let a value hold blanks and are not part of the result. The raw string keeps them
    // readable in the source.
    auto meta = CommandLineHelpers::ParseMetaString(
        R"(Description="Hides the header" LongName="nologo" ShortName="n")");
    EXPECT_EQ(meta["Description"], "Hides the header");
    EXPECT_EQ(meta["LongName"], "nologo");
    EXPECT_EQ(meta["ShortName"], "n");
    // Values may also go without quotes, and for a repeated key the last value wins: a is 1 first
    // and 3 in the end.
    auto plain = CommandLineHelpers::ParseMetaString("a=1 b=2 a=3");
    EXPECT_EQ(plain["a"], "3");
    EXPECT_EQ(plain["b"], "2");
    EXPECT_TRUE(CommandLineHelpers::ParseMetaString("").empty());
}

// The arguments are the text, the column where it starts and the line width. Each word is followed
// by a blank, also the last one, and a continuation line is set one blank further in than the
// indent.
TEST(CommandLineHelpersTest, WrapText) {
    EXPECT_EQ(CommandLineHelpers::WrapText("one two", 0, 80), "one two ");
    // "aaaa" starts at column 2 and ends at 6; "bbbb" would end at 11, past the width of 8, so it
    // moves to a new line with 3 blanks.
    EXPECT_EQ(CommandLineHelpers::WrapText("aaaa bbbb", 2, 8), "aaaa \n   bbbb ");
    // Even the first word moves down when it does not fit behind the indent. It is never split, so
    // it may still run past the width.
    EXPECT_EQ(CommandLineHelpers::WrapText("toolongword", 5, 8), "\n      toolongword ");
    // Doubled blanks in the text are kept.
    EXPECT_EQ(CommandLineHelpers::WrapText("a  b", 0, 80), "a  b ");
    // A continuation line is measured by its own length: its blanks already hold the indent.
    EXPECT_EQ(CommandLineHelpers::WrapText("aa bb cc dd ee", 4, 12), "aa bb cc \n     dd ee ");
    // The long words do not fit on a continuation line either. Each still gets just one line
    // break, so no empty lines appear between them.
    EXPECT_EQ(CommandLineHelpers::WrapText("aaaa bbbbbbbbbbbb cccccccccccc", 4, 12),
              "aaaa \n     bbbbbbbbbbbb \n     cccccccccccc ");
}

}  // namespace
