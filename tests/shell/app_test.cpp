// The run sequence end to end, through the real knurl binary.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "run_knurl.h"
#include "shell/app.h"

namespace {

// The prefix ends just before the release date, so tests that look for it hold whatever date the
// binary prints.
const std::string kHeaderStart = "knurl 0.1.0.0 (Released: ";

// The argument is in milliseconds and the digits after the fourth decimal are cut, not rounded.
// 1234 becomes 1.234f, stored as about 1.23399997, and prints 1.2339; 30 becomes 0.03f, a little
// under 0.03, and prints 0.0299. 123 is the case that tells float from double: 0.123f lies just
// above 0.123 and gives 0.1230, while the nearest double lies just below and would be cut to
// 0.1229.
TEST(AppTimeTextTest, FractionPassesThroughSinglePrecision) {
    EXPECT_EQ(App::TimeText(0), "Total time: 0.0000 seconds");
    EXPECT_EQ(App::TimeText(123), "Total time: 0.1230 seconds");
    EXPECT_EQ(App::TimeText(1234), "Total time: 1.2339 seconds");
    EXPECT_EQ(App::TimeText(30), "Total time: 0.0299 seconds");
    EXPECT_EQ(App::TimeText(1500), "Total time: 1.5000 seconds");
}

TEST(AppRunTest, VersionRequests) {
    ScratchDir dir;
    KnurlRun version = runKnurl(dir.root(), {"--version"});
    EXPECT_EQ(version.out, "0.1.0.0\n");
    EXPECT_EQ(version.err, "");
    EXPECT_EQ(version.status, 0);

    // The losing option comes first on purpose: the result follows from a fixed precedence, not
    // from which option is read first.
    KnurlRun both = runKnurl(dir.root(), {"--verbose-version", "--version"});
    EXPECT_EQ(both.out, "0.1.0.0\n") << "--version wins over --verbose-version";

    KnurlRun verbose = runKnurl(dir.root(), {"-V"});
    // rfind with start position 0 can match only at index 0, so this is a "starts with" test. The
    // tests below use the same idiom.
    EXPECT_EQ(verbose.out.rfind(kHeaderStart, 0), 0u) << verbose.out;
    EXPECT_NE(verbose.out.find(")\nCopyright (c) "), std::string::npos) << verbose.out;
    // ESC starts a terminal colour sequence; the captured header must hold none.
    EXPECT_EQ(verbose.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(verbose.status, 0);
}

TEST(AppRunTest, HelpWinsAndNoLogoHidesTheHeader) {
    ScratchDir dir;
    // The header comes first here, which tells this output from that of --version, where the bare
    // number is all that is printed.
    KnurlRun help = runKnurl(dir.root(), {"--help", "--version"});
    EXPECT_EQ(help.out.rfind(kHeaderStart, 0), 0u) << help.out;
    EXPECT_NE(help.out.find("\nUsage: knurl [options] [--input input] [--output output]\n\n"
                            "Checks source code for style guidelines.\n\nCommands: \n"
                            "      --baseline "),
              std::string::npos)
        << help.out;
    EXPECT_EQ(help.out.substr(help.out.size() - 2), "\n\n");
    EXPECT_EQ(help.status, 0);

    // With the header gone, the usage line moves to index 0; in the run above a newline stands
    // before it.
    KnurlRun bare = runKnurl(dir.root(), {"--help", "--nologo"});
    EXPECT_EQ(bare.out.rfind("Usage: knurl", 0), 0u) << bare.out;
}

// A process that ends with -1 is seen by its parent as 255, because a POSIX exit status keeps only
// the low eight bits. In each of these runs standard output stays empty and the message goes to
// standard error.
TEST(AppRunTest, UnknownFormatAndBadOptionEndWithStatusMinusOne) {
    ScratchDir dir;
    KnurlRun format = runKnurl(dir.root(), {"--format=xml"});
    EXPECT_EQ(format.out, "");
    EXPECT_EQ(format.err, "Unknown format \"xml\": use simple, gcc, json, sarif or github\n");
    EXPECT_EQ(format.status, 255);

    KnurlRun option = runKnurl(dir.root(), {"-h"});
    EXPECT_EQ(option.out, "");
    EXPECT_EQ(option.err,
              "Attempted to set option \"h\", but failed.\nRun knurl --help for the options.\n");
    EXPECT_EQ(option.status, 255);

    // "formt" is close enough to a real option for a suggestion, which goes between the error and
    // the help hint. The file a.bmx was never created, yet nothing is said about it: the bad
    // option ends the run before the inputs are looked at.
    KnurlRun close = runKnurl(dir.root(), {"--formt=json", "a.bmx"});
    EXPECT_EQ(close.out, "");
    EXPECT_EQ(close.err,
              "Attempted to set option \"formt\", but failed.\nDid you mean --format?\n"
              "Run knurl --help for the options.\n");
    EXPECT_EQ(close.status, 255);
}

// The scan descends into subdirectories, since sub/b.bmx is counted too. The progress line has one
// dot for each file without offenses.
TEST(AppRunTest, NoArgumentsInspectsTheLaunchDirectory) {
    ScratchDir dir;
    dir.file("a.bmx", "Local a:Int = 1\n");
    dir.file("sub/b.bmx", "Local b:Int = 2\n");
    KnurlRun run = runKnurl(dir.root(), {"--nologo"});
    EXPECT_EQ(run.out, "Inspecting 2 files\n..\n\n2 files inspected\n");
    EXPECT_EQ(run.status, 0);
}

// Both files exist, so the count shows which were chosen: one with --input, where the positional
// b.bmx is ignored, and two when both are positional. It also covers the singular "file".
TEST(AppRunTest, InputBeatsPositionalArguments) {
    ScratchDir dir;
    dir.file("a.bmx", "Local a:Int = 1\n");
    dir.file("b.bmx", "Local b:Int = 2\n");
    KnurlRun run = runKnurl(dir.root(), {"--nologo", "--input=a.bmx", "b.bmx"});
    EXPECT_EQ(run.out, "Inspecting 1 file\n.\n\n1 file inspected\n");
    KnurlRun positional = runKnurl(dir.root(), {"--nologo", "a.bmx", "b.bmx"});
    EXPECT_EQ(positional.out, "Inspecting 2 files\n..\n\n2 files inspected\n");
}

TEST(AppRunTest, ListingWithHeaderAndTime) {
    ScratchDir dir;
    // The two blanks after the 1 are the second offense. "Local x:Int = 1" is 15 characters long,
    // so the report must point at column 16 with two carets; Foo starts at column 6 and gets
    // three.
    dir.file("src/game.bmx", "Type Foo\nEnd Type\nLocal x:Int = 1  \n");
    KnurlRun run = runKnurl(dir.root(), {"--show-time", "src"});
    const std::string listing =
        "Inspecting 1 file\n"
        "C\n"
        "\n"
        "Offenses:\n"
        "\n"
        "src/game.bmx:1:6: C: Type name `Foo` should start with T\n"
        "Type Foo\n"
        "     ^^^\n"
        "src/game.bmx:3:16: C: Trailing whitespace at end of line\n"
        "Local x:Int = 1  \n"
        "               ^^\n"
        "\n"
        "1 file inspected, 2 offenses detected\n"
        "Total time: ";
    EXPECT_EQ(run.out.rfind(kHeaderStart, 0), 0u) << run.out;
    // Skips the header, whose date is not fixed, so that the rest can be compared exactly.
    const size_t start = run.out.find("Inspecting");
    // Must be an ASSERT: with npos, the substr below would throw std::out_of_range instead of
    // reporting the output.
    ASSERT_NE(start, std::string::npos) << run.out;
    const std::string rest = run.out.substr(start);
    EXPECT_EQ(rest.substr(0, listing.size()), listing);
    // The measured time differs from run to run, so only the text around it is compared; "
    // seconds" with its newline is 9 characters.
    EXPECT_EQ(rest.substr(rest.size() - 9), " seconds\n") << rest;
    EXPECT_EQ(run.status, 0) << "offenses never change the status";
}

// --silent drops the listing and the time line as well, and turns offenses into status 1, which a
// plain listing does not do. A version request is still answered, because its output is the result
// asked for.
TEST(AppRunTest, SilentTellsTheResultByStatusOnly) {
    ScratchDir dir;
    dir.file("clean/a.bmx", "Local a:Int = 1\n");
    dir.file("dirty/b.bmx", "Type Foo\nEnd Type\n");
    KnurlRun clean = runKnurl(dir.root(), {"--silent", "--show-time", "clean"});
    EXPECT_EQ(clean.out, "");
    EXPECT_EQ(clean.status, 0);
    KnurlRun dirty = runKnurl(dir.root(), {"-s", "dirty"});
    EXPECT_EQ(dirty.out, "");
    EXPECT_EQ(dirty.status, 1);
    KnurlRun help = runKnurl(dir.root(), {"-s", "--version"});
    EXPECT_EQ(help.out, "0.1.0.0\n");
}

// The status is decided from the run's counts alone: what a fix corrected no longer counts, a
// fail level counts only what is at or above it, and an unreadable file always ends with 2.
TEST(AppExitStatusTest, ComesFromTheRunResultAlone) {
    // conventions and errors are what is left after fixing; the loop adds the corrected offenses
    // on top. failLevel is empty when no --fail-level was given.
    struct Case {
        const char* what;
        std::size_t unreadable, conventions, errors;
        std::optional<Severity> failLevel;
        bool silent;
        int status;
    };
    const Case cases[] = {
        {"clean", 0, 0, 0, std::nullopt, false, 0},
        {"offenses never change a listing's status", 0, 3, 1, std::nullopt, false, 0},
        {"silent and found", 0, 1, 0, std::nullopt, true, 1},
        {"silent and all corrected", 0, 0, 0, std::nullopt, true, 0},
        {"conventions under -fail-level=E", 0, 2, 0, Severity::Error, false, 0},
        {"an error under --fail-level=E", 0, 0, 1, Severity::Error, false, 1},
        {"a convention under --fail-level=C", 0, 1, 0, Severity::Convention, false, 1},
        {"an unreadable file wins", 1, 0, 0, Severity::Error, false, 2},
    };
    for (const Case& c : cases) {
        RunResult result;
        // Marks the run as one that writes its fixes. The --diff result further down leaves this
        // unset, which is why its corrected error still counts there.
        result.correcting = true;
        result.unreadable = c.unreadable;
        // Conventions first, then errors, the same order as in bySeverity. In the case of two
        // conventions under level E this is {2, 0} while bySeverity is {2, 5}: reading the wrong
        // one would find five errors and give 1 instead of 0.
        result.uncorrected = {c.conventions, c.errors};
        // Five errors that --fix corrected are in the counts too, and change nothing.
        result.bySeverity = {c.conventions, c.errors + 5};
        result.offenses = c.conventions + c.errors + 5;
        result.corrected = 5;
        EXPECT_EQ(App::ExitStatus(result, c.failLevel, c.silent), c.status) << c.what;
    }
    // Under --diff nothing is written: what a fix would correct is still in the file and fails
    // the fail level, though --silent alone counts only what no fix would mend.
    RunResult diff;
    // One error that a fix would correct. Offenses minus corrected is 0, so --silent alone gives
    // 0, but the error itself still reaches the fail level.
    diff.bySeverity = {0, 1};
    diff.offenses = diff.corrected = 1;
    EXPECT_EQ(App::ExitStatus(diff, Severity::Error, false), 1);
    EXPECT_EQ(App::ExitStatus(diff, std::nullopt, true), 0);
}

TEST(AppRunTest, FixWithAFailLevelFailsOnlyForWhatIsLeft) {
    ScratchDir dir;
    const std::vector<std::string> fix{"--nologo", "--fix", "--fail-level=C", "a.bmx"};
    // One worker and four must give the same status and the same file. The source is written anew
    // before each run because --fix overwrites it.
    for (const std::string jobs : {"--jobs=1", "--jobs=4"}) {
        // Every offense has a fix: once corrected, nothing is left to fail the run.
        dir.file("a.bmx", "Print a,b\n");
        std::vector<std::string> arguments = fix;
        arguments.push_back(jobs);
        EXPECT_EQ(runKnurl(dir.root(), arguments).status, 0) << jobs;
        EXPECT_EQ(dir.read("a.bmx"), "Print a, b\n");
        // A type's name has no fix: it is left, and fails the run.
        dir.file("a.bmx", "Type Foo\nEnd Type\nPrint a,b\n");
        const KnurlRun left = runKnurl(dir.root(), arguments);
        EXPECT_EQ(left.status, 1) << jobs << left.out;
        // After the run above only the type name is left, a convention, which lies below level E.
        EXPECT_EQ(runKnurl(dir.root(), {"--nologo", "--fix", "--fail-level=E", "a.bmx"}).status, 0);
    }
}

TEST(AppRunTest, ModuleInputWithoutModuleDirectoryIsAConfigurationError) {
    ScratchDir dir;
    // An empty user configuration folder, whatever the user running the tests keeps in theirs.
    EnvironmentGuard xdg("XDG_CONFIG_HOME", dir.root().c_str());
    // The text stops before the folder that the message goes on to name, as that depends on the
    // machine.
    const std::string error =
        "Configuration Error: Cannot scan module - mod_path is not set for this platform: no "
        "knurl.kelp or knurl.ini in ";
    KnurlRun run = runKnurl(dir.root(), {"--nologo", "brl.linkedlist"});
    EXPECT_TRUE(run.out.starts_with(error)) << run.out;
    EXPECT_EQ(run.status, 2) << "a broken configuration must not pass";
    // --silent does not swallow the message but moves it, unchanged, from standard output to
    // standard error.
    KnurlRun silent = runKnurl(dir.root(), {"--silent", "brl.linkedlist"});
    EXPECT_EQ(silent.out, "");
    EXPECT_EQ(silent.err, run.out);
    EXPECT_EQ(silent.status, 2);
}

// The offense points at the opening quote, column 18, not at the line end where the literal breaks
// off. Without --silent or a fail level even an error leaves the status at 0.
TEST(AppRunTest, LexicalErrorIsReportedAsAnErrorOffense) {
    ScratchDir dir;
    dir.file("bad.bmx", "Local s:String = \"open\nLocal t:Int\n");
    KnurlRun run = runKnurl(dir.root(), {"--nologo", "bad.bmx"});
    EXPECT_NE(run.out.find("bad.bmx:1:18: E: String literal does not terminate before newline or "
                           "EOF\nLocal s:String = \"open\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.status, 0);
}

// "%n" is a printf conversion, so a path that ended up in a format string would not come out as
// written.
TEST(AppRunTest, PercentInNamesIsPrintedLiterally) {
    ScratchDir dir;
    dir.file("100%n.bmx", "Type Foo\nEnd Type\n");
    KnurlRun run = runKnurl(dir.root(), {"--nologo", "100%n.bmx"});
    EXPECT_NE(run.out.find("100%n.bmx:1:6: C: Type name `Foo` should start with T\n"),
              std::string::npos)
        << run.out;
}

}  // namespace

namespace {

// A module that includes a file that is not there: the file is listed, cannot be read, and is an
// error offense of its own while the rest is inspected.
TEST(AppRunTest, UnreadableSourceIsListedAsAnErrorAndEndsWithStatusTwo) {
    ScratchDir dir;
    // The module name knurl.gap maps to this path under --mod-path: knurl.mod, then gap.mod, then
    // gap.bmx.
    dir.file("mod/knurl.mod/gap.mod/gap.bmx", "Include \"missing.bmx\"\n");
    dir.file("good.bmx", "Type Foo\nEnd Type\n");
    KnurlRun run = runKnurl(dir.root(), {"--nologo", "--mod-path=mod", "knurl.gap", "good.bmx"});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 2);
    // The dot is gap.bmx, the one file without an offense. The progress letter is C for the
    // unreadable file too, although its offense is listed as E.
    EXPECT_EQ(run.out.rfind("Inspecting 3 files\n.CC\n", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("missing.bmx:1:1: E: Cannot read file: No such file or directory\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("good.bmx:1:6: C: Type name `Foo` should start with T"),
              std::string::npos)
        << "the other file is inspected as usual";
    // Offenses alone would give 1 under --silent; the unreadable file raises it to 2.
    EXPECT_EQ(runKnurl(dir.root(), {"--silent", "--mod-path=mod", "knurl.gap"}).status, 2);
}

// An input that names nothing that exists and no module is an error before anything is
// inspected; an existing file is inspected whatever the letter case of its extension.
TEST(AppRunTest, InputsThatNameNothingEndWithStatusTwo) {
    ScratchDir dir;
    dir.file("good.bmx", "Type Foo\nEnd Type\n");
    dir.file("Main.BMX", "Type Bar\nEnd Type\n");
    struct Case {
        std::vector<std::string> arguments;
        std::string err;
    };
    // Each missing input gets its own line, in the order given, and a good file beside it is not
    // inspected. "a.b.c" has too many parts for a module name, so it is reported as a missing
    // path. --silent does not hide these messages.
    const Case cases[] = {
        {{"missing.bmx", "good.bmx"}, "No such file or directory: missing.bmx\n"},
        {{"--input=src/nothing", "good.bmx"}, "No such file or directory: src/nothing\n"},
        {{"a.b.c", "not here"},
         "No such file or directory: a.b.c\nNo such file or directory: not here\n"},
        {{"--silent", "gone.BMX"}, "No such file or directory: gone.BMX\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"--nologo"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const KnurlRun run = runKnurl(dir.root(), arguments);
        EXPECT_EQ(run.err, c.err) << c.arguments.front();
        EXPECT_EQ(run.out, "") << c.arguments.front();
        EXPECT_EQ(run.status, 2) << c.arguments.front();
    }
    const KnurlRun upper = runKnurl(dir.root(), {"--nologo", "Main.BMX"});
    EXPECT_EQ(upper.status, 0);
    EXPECT_NE(upper.out.find("Main.BMX:1:6: C: Type name `Bar` should start with T\n"),
              std::string::npos)
        << upper.out;
    // A module name is still looked up as one.
    EXPECT_NE(runKnurl(dir.root(), {"--nologo", "brl.linkedlist"}).out.find("Cannot scan module"),
              std::string::npos);
}

}  // namespace

namespace {

// An absolute argument names its own place however it is written: a trailing slash must not make
// it relative to the launch directory, where a directory of that name may happen to exist.
TEST(AppRunTest, AbsoluteArgumentIsNeverTakenAgainstTheLaunchDirectory) {
    ScratchDir dir;
    // The process id makes it unlikely that the name exists in the file system root; the assertion
    // below makes sure of it.
    const std::string absent = "knurl_absent_" + std::to_string(::getpid());
    ASSERT_FALSE(std::filesystem::exists("/" + absent));
    // The decoy: the same name inside the launch directory, with an offense in it. An argument
    // wrongly taken as relative would find this file and print "Inspecting".
    dir.file(absent + "/x.bmx", "Type Foo\nEnd Type\n");
    // The spelling without a trailing slash is the reference for the others. Only standard output
    // is compared, since an error text may quote the argument as written.
    const KnurlRun plain = runKnurl(dir.root(), {"--nologo", "/" + absent});
    for (const std::string& written : {"/" + absent + "/", "/" + absent + "/.", "//" + absent}) {
        if (written.starts_with("//") && !test_os::POSIX_FILE_SYSTEM) continue;  // a server there
        const KnurlRun run = runKnurl(dir.root(), {"--nologo", written});
        EXPECT_EQ(run.out, plain.out) << written;
        EXPECT_EQ(run.out.find("Inspecting"), std::string::npos) << written << "\n" << run.out;
    }
    // The counterpart: without the leading slash the same name does mean the launch directory, so
    // the decoy is found and the absence checks above have something to miss.
    const KnurlRun relative = runKnurl(dir.root(), {"--nologo", absent + "/"});
    EXPECT_EQ(relative.out.rfind("Inspecting 1 file\nC\n", 0), 0u) << relative.out;
}

}  // namespace
