// The parallel run against the serial one: whatever the number of jobs, standard output, standard
// error and the exit status are the same bytes, progress marks in listing order included.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_knurl.h"

namespace {

// A tree of many small files: most with offenses of several rules, some with CR LF line ends,
// one with a lexical error, one with no offense at all; and one path that cannot be read.
void writeTree(const ScratchDir& dir) {
    for (int n = 0; n < 120; ++n) {
        std::string text = "SuperStrict\n";
        for (int k = 0; k <= n % 7; ++k) {
            text += "Type Widget" + std::to_string(k) + "\n";
            text += "\tField m_value" + std::to_string(k) + ":Int\n";
            text += "\tMethod Update(a:Int,b:Int)\n";
            text += "\t\tLocal total:Int = a+b   \n";
            text += "\t\tIf total > 1 Then\n\t\tElse\n\t\tEnd If\n";
            text += "\tEnd Method\nEnd Type\n";
            text += "Const limit" + std::to_string(k) + ":Int = " + std::to_string(n) + "\n";
        }
        if (n % 3 == 0) {
            std::string crlf;
            for (char c : text)
                crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
            text = crlf;
        }
        dir.file("tree/dir" + std::to_string(n % 5) + "/file" + std::to_string(n) + ".bmx", text);
    }
    dir.file("tree/dir2/broken.bmx", "Local a:Int = 1,2\nLocal s:String = \"never closed\n");
    dir.file("tree/dir3/clean.bmx", "SuperStrict\n\nType TClean\nEnd Type\n");
    dir.file("tree/dir4/quiet.bmx",
             "Local a:Int = 1,2 ' knurl:disable-line style/space_after_comma\n"
             "Local b:Int = 3 ' knurl:disable-line lint/empty_else\n");
    // Named on the command line, it is there but is no file that can be read.
    std::filesystem::create_symlink("/dev/zero", dir.path("unreadable.bmx"));
}

TEST(JobsTest, EveryJobCountGivesTheSerialRunsBytes) {
    if (!test_os::POSIX_FILE_SYSTEM) GTEST_SKIP() << "its unreadable input is /dev/zero via a link";
    ScratchDir dir;
    writeTree(dir);
    // Each set of arguments is run serially and then with several job counts.
    const std::vector<std::vector<std::string>> argumentSets = {
        {"--nologo", "tree", "unreadable.bmx"},
        {"--nologo", "tree"},
        {"--nologo", "--silent", "tree"},
        {"--nologo", "--report-unused-directives", "tree"},
        {"--nologo", "--write-baseline=base.txt", "tree"},
        {"--nologo", "--baseline=base.txt", "tree"},
        {"--nologo", "tree/dir3/clean.bmx", "tree/dir2/broken.bmx"},
        // Every format, named twice among the inputs, so that a file is listed once.
        {"--nologo", "-f", "gcc", "tree", "tree/dir2/broken.bmx"},
        {"--nologo", "-f", "github", "tree"},
        {"--nologo", "-f", "json", "--baseline=base.txt", "tree", "unreadable.bmx"},
        {"--nologo", "-f", "sarif", "tree", "tree/dir4/quiet.bmx"},
        {"--nologo", "--fail-level=E", "-o", "report.txt", "tree"},
        // Directories alone are walked while their files are inspected: every format that way.
        {"--nologo", "-f", "gcc", "tree"},
        {"--nologo", "-f", "json", "tree"},
        {"--nologo", "-f", "sarif", "tree/dir1", "tree"},
        {"--nologo", "--diff", "tree"},
    };
    for (const auto& arguments : argumentSets) {
        std::vector<std::string> serial = arguments;
        serial.push_back("--jobs=1");
        const KnurlRun expected = runKnurl(dir.root(), serial);
        const std::string baseline = readWhole(dir.path("base.txt"));
        const std::string report = readWhole(dir.path("report.txt"));
        for (const std::string jobs : {"--jobs=8", "--jobs=3", "-j=32"}) {
            std::vector<std::string> parallel = arguments;
            parallel.push_back(jobs);
            const KnurlRun run = runKnurl(dir.root(), parallel);
            const std::string context = arguments[1] + " " + jobs;
            EXPECT_EQ(run.out, expected.out) << context;
            EXPECT_EQ(run.err, expected.err) << context;
            EXPECT_EQ(run.status, expected.status) << context;
            EXPECT_EQ(readWhole(dir.path("base.txt")), baseline) << context;
            EXPECT_EQ(readWhole(dir.path("report.txt")), report) << context;
        }
    }
    // The tree really holds what the comparison relies on.
    const KnurlRun listing =
        runKnurl(dir.root(), {"--nologo", "--jobs=8", "tree", "unreadable.bmx"});
    EXPECT_EQ(listing.status, 2);
    EXPECT_NE(listing.out.find("Inspecting 124 files\n"), std::string::npos) << listing.out;
    EXPECT_NE(listing.out.find("broken.bmx:2:18: E: String literal"), std::string::npos)
        << listing.out;
    EXPECT_NE(listing.out.find("unreadable.bmx:1:1: E: Cannot read file"), std::string::npos);
    EXPECT_EQ(listing.out.find("clean.bmx:"), std::string::npos) << listing.out;
}

// Each file's part of the listing is made on the thread that inspected it whatever else the run
// does: --fail-level, which decides the status from the run's counts, lists the same bytes.
TEST(JobsTest, TheListingMadeWhereFilesAreInspectedIsTheListingOfTheKeptOffenses) {
    if (!test_os::POSIX_FILE_SYSTEM) GTEST_SKIP() << "its unreadable input is /dev/zero via a link";
    ScratchDir dir;
    writeTree(dir);
    std::string longLine = "Local a:Int[] = [";
    for (int n = 0; n < 1500; ++n)
        longLine += "1,2 ,";
    dir.file("tree/dir1/long.bmx", longLine + "3]\n");
    dir.file("tree/dir1/100%.bmx", "Local a:Int = 1,2 ' 100%d\x01done\n\tLocal b:Int = 3,4\n");
    const std::vector<std::vector<std::string>> argumentSets = {
        {"--nologo", "tree", "unreadable.bmx"},
        // One file named twice: its offenses are listed merged by line.
        {"--nologo", "tree/dir2", "tree/dir2/broken.bmx", "tree/dir1/100%.bmx"},
        {"--nologo", "--report-unused-directives", "tree"},
    };
    for (const auto& arguments : argumentSets) {
        for (const std::string jobs : {"--jobs=1", "--jobs=8"}) {
            std::vector<std::string> made = arguments;
            made.push_back(jobs);
            std::vector<std::string> kept = made;
            kept.push_back("--fail-level=C");
            const KnurlRun run = runKnurl(dir.root(), made);
            const KnurlRun expected = runKnurl(dir.root(), kept);
            const std::string context = arguments[1] + " " + jobs;
            EXPECT_EQ(run.out, expected.out) << context;
            EXPECT_EQ(run.err, expected.err) << context;
            EXPECT_NE(run.out.find("Offenses:"), std::string::npos) << context;
        }
    }
    // The listing really shows what the comparison is about: a long line's window, a "%" in a
    // name and a message, a control byte passed on as it is.
    const KnurlRun listing = runKnurl(dir.root(), {"--nologo", "--jobs=8", "tree"});
    EXPECT_NE(listing.out.find("\n...,1,2 ,"), std::string::npos);
    EXPECT_NE(listing.out.find("100%.bmx:2:"), std::string::npos);
    EXPECT_NE(listing.out.find("100%d\x01done"), std::string::npos);
}

}  // namespace
