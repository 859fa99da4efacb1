// Names outside the ANSI code page of a Windows system (Greek and CJK letters) end to end through
// the real binary: the names of a directory knurl lists, a path given as an argument or as
// --input, a launch directory and an application directory so named. knurl's text is UTF-8
// throughout, and the listing shows the names as UTF-8.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/platform.h"
#include "run_knurl.h"

namespace fs = std::filesystem;

namespace {

const std::string kFolder = "Ελλάδα_漢字";
const std::string kFile = "όνομα_名前.bmx";
const std::string kSource = "Type foo\nEnd Type\n";
const std::string kOffense = kFile +
                             ":1:6: C: Type name `foo` should start with T\n"
                             "Type foo\n"
                             "     ^^^\n";

struct WideNames : ::testing::Test {
    void SetUp() override { dir.file(kFolder + "/" + kFile, kSource); }
    std::string folder() const { return dir.path(kFolder); }

    ScratchDir dir;
};

TEST_F(WideNames, EveryWayOfNamingTheFileFindsAndShowsIt) {
    struct Case {
        const char* how;
        std::string launch;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"listed in its directory", dir.root(), {"--nologo", kFolder}},
        {"as an argument", dir.root(), {"--nologo", kFolder + "/" + kFile}},
        {"as an absolute argument", dir.root(), {"--nologo", folder() + "/" + kFile}},
        {"as --input", dir.root(), {"--nologo", "--input=" + kFolder + "/" + kFile}},
        {"from the launch directory", folder(), {"--nologo"}},
    };
    for (const Case& c : cases) {
        const KnurlRun run = runKnurl(c.launch, c.args);
        EXPECT_EQ(run.out.rfind("Inspecting 1 file\n", 0), 0u) << c.how << "\n" << run.out;
        // Named by its path from the launch directory.
        const std::string shown = c.launch == folder() ? kOffense : kFolder + "/" + kOffense;
        EXPECT_NE(run.out.find("\n" + shown), std::string::npos) << c.how << "\n" << run.out;
        EXPECT_EQ(run.err, "") << c.how;
        EXPECT_EQ(run.status, 0) << c.how;
    }
}

TEST_F(WideNames, AMissingFileIsNamedInTheError) {
    const std::string missing = kFolder + "/λείπει_无.bmx";
    const KnurlRun run = runKnurl(dir.root(), {"--nologo", "--config=" + missing});
    EXPECT_EQ(run.err,
              "Invalid command line option: Configuration file \"" + missing + "\" not found");
    EXPECT_EQ(run.status, 255);
}

// A relative --config is read beside the executable, so this run finds team.ini only when knurl
// knows the directory it runs from.
TEST_F(WideNames, RunsFromADirectorySoNamed) {
    const fs::path appDir = test_os::PathOf(dir.dir("εφαρμογή_程序"));
    const fs::path binary = appDir / test_os::PathOf(KNURL_BINARY).filename();
    fs::copy_file(test_os::PathOf(KNURL_BINARY), binary);
    std::ofstream(appDir / "team.ini", std::ios::binary)
        << "[mod_path]\n"
        << Platform::NAME << " = " << folder() << "\n";

    const KnurlRun run = runKnurlBinary(test_os::TextOf(binary), dir.root(),
                                        {"--nologo", "--config=team.ini", kFolder});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("\n" + kFolder + "/" + kOffense), std::string::npos) << run.out;
}

}  // namespace
