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

}  // namespace
