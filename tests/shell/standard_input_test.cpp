// --stdin=PATH end to end: the text on standard input is inspected as the file at PATH.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_knurl.h"

namespace {

// Runs knurl in `directory` with the bytes of `input` on its standard input.
KnurlRun runWithInput(const ScratchDir& scratch, const std::string& directory,
                      const std::string& input, const std::vector<std::string>& args) {
    return runKnurlBinary(KNURL_BINARY, directory, args, scratch.file("input.txt", input));
}

TEST(StandardInputTest, TextIsInspectedAsTheFileAtThePath) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        std::vector<std::string> shown;  // lines the output holds
        std::vector<std::string> absent;
        int status;
    };
    const std::string comma = "Space missing after comma";
    const std::string upper = "2:7: C: Constant name `lower` should be uppercase";
    const std::vector<Case> kCases = {
        {"the rules file beside the path applies; the file on disk is not read",
         {"-n", "--stdin=proj/game.bmx"},
         "Print a,b\nConst lower = 1\n",
         {"Inspecting 1 file", "game.bmx:" + upper, "Const lower", "1 offense detected"},
         {comma, "disk"},
         0},
        {"a path that does not exist; positional inputs are left alone",
         {"-n", "--stdin=new/fresh.bmx", "proj"},
         "Print a,b\n",
         {"fresh.bmx:1:8: C: " + comma, "1 file inspected"},
         {"game.bmx"},
         0},
        {"a byte-order mark and CR LF line ends are read as from a file",
         {"-n", "--stdin=x.bmx"},
         "\xEF\xBB\xBFPrint a,b\r\n",
         {"x.bmx:1:8: C: " + comma},
         {},
         0},
        {"under --silent offenses give 1",
         {"-s", "--stdin=x.bmx"},
         "Print a,b\n",
         {},
         {"x.bmx"},
         1},
        {"under --silent a clean text gives 0", {"-s", "--stdin=x.bmx"}, "Print a\n", {}, {}, 0},
        {"an empty input is an empty file",
         {"-n", "--stdin=x.bmx"},
         "",
         {"1 file inspected"},
         {},
         0},
    };
    ScratchDir dir;
    dir.file("proj/knurl_rules.ini", "[style/space_after_comma]\nenabled = false\n");
    dir.file("proj/game.bmx", "Const disk = 1\n");
    for (const Case& c : kCases) {
        const KnurlRun run = runWithInput(dir, dir.root(), c.input, c.args);
        EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.out << run.err;
        for (const std::string& line : c.shown)
            EXPECT_NE(run.out.find(line), std::string::npos) << c.name << ": " << line << "\n"
                                                             << run.out;
        for (const std::string& text : c.absent)
            EXPECT_EQ(run.out.find(text), std::string::npos) << c.name << ": " << text << "\n"
                                                             << run.out;
        if (c.args.front() == "-s") {
            EXPECT_EQ(run.out, "") << c.name;
        }
    }
}

// With --fix the fixed text goes to standard output and the report to standard error, so that an
// editor can format through a pipe; the file at the path is never touched.
TEST(StandardInputTest, FixWritesTheFixedTextToStandardOutput) {
    ScratchDir dir;
    dir.file("proj/game.bmx", "Const disk = 1\n");
    const std::string input = "Local a:Int = 1  \r\nx = a+1\r\nType Foo\r\nEnd Type";
    // The run's output is read back with "\n" for the platform's line end: so is the text.
    const std::string fixed = WithLineFeeds("Local a:Int = 1\r\nx = a + 1\r\nType Foo\r\nEnd Type");

    const KnurlRun fix =
        runWithInput(dir, dir.root(), input, {"-n", "--stdin=proj/game.bmx", "--fix"});
    EXPECT_EQ(fix.out, fixed);
    EXPECT_NE(fix.err.find("proj/game.bmx:2:6: C: Space missing from around `+` operator "
                           "[Corrected]"),
              std::string::npos)
        << fix.err;
    EXPECT_NE(fix.err.find("1 file inspected, 3 offenses detected, 2 corrected"), std::string::npos)
        << fix.err;
    EXPECT_EQ(fix.status, 0);
    EXPECT_EQ(dir.read("proj/game.bmx"), "Const disk = 1\n");

    // What is left counts for the status; --silent leaves the fixed text alone on the output.
    EXPECT_EQ(
        runWithInput(dir, dir.root(), input, {"-n", "--stdin=x.bmx", "--fix", "--fail-level=C"})
            .status,
        1);
    const KnurlRun silent = runWithInput(dir, dir.root(), input, {"-s", "--stdin=x.bmx", "--fix"});
    EXPECT_EQ(silent.out, fixed);
    EXPECT_EQ(silent.err, "");

    // A clean text comes back unchanged; --diff shows the fixes instead.
    EXPECT_EQ(runWithInput(dir, dir.root(), "Print a\n", {"-n", "--stdin=x.bmx", "--fix"}).out,
              "Print a\n");
    EXPECT_EQ(runWithInput(dir, dir.root(), "x = a+1\n", {"--stdin=x.bmx", "--diff"}).out,
              "--- x.bmx\t\n+++ x.bmx\t\n@@ -1,1 +1,1 @@\n-x = a+1\n+x = a + 1\n");
}

}  // namespace
