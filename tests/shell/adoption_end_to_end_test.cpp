// Taking knurl onto an existing codebase, through the real binary: suppression comments and what
// they do to the listing and the exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "run_knurl.h"

namespace {

namespace fs = std::filesystem;

const char* kSilencedSource =
    "Type Foo ' knurl:disable-line style/type_name_prefix -- binding of a C struct\n"
    "End Type\n"
    "' knurl:disable-next-line style\n"
    "Type Bar\n"
    "End Type\n";

TEST(SuppressionEndToEnd, SilencedOffensesNeitherListNorCount) {
    ScratchDir dir;
    dir.file("a.bmx", kSilencedSource);
    const KnurlRun run = runKnurl(dir.root(), {"--nologo"});
    EXPECT_EQ(run.out, "Inspecting 1 file\n.\n\n1 file inspected\n");
    EXPECT_EQ(run.status, 0);
    // --silent tells by its status whether anything was found: nothing was.
    EXPECT_EQ(runKnurl(dir.root(), {"--silent"}).status, 0);

    dir.file("a.bmx", "Type Foo\nEnd Type\n");
    EXPECT_EQ(runKnurl(dir.root(), {"--silent"}).status, 1);
}

TEST(SuppressionEndToEnd, UnknownAndUnusedDirectivesAreOffenses) {
    ScratchDir dir;
    dir.file("a.bmx",
             "Local a:Int = 1 ' knurl:disable-line style\n"
             "Local b:Int = 1 ' knurl:disable-line stlye/x\n");
    const KnurlRun plain = runKnurl(dir.root(), {"--nologo"});
    EXPECT_EQ(plain.out,
              "Inspecting 1 file\nC\n\nOffenses:\n\n"
              "a.bmx:2:38: C: Unknown rule or category `stlye/x` in a knurl:disable-line "
              "directive\n"
              "Local b:Int = 1 ' knurl:disable-line stlye/x\n"
              "                                     ^^^^^^^\n\n"
              "1 file inspected, 1 offense detected\n");

    const KnurlRun unused = runKnurl(dir.root(), {"--nologo", "--report-unused-directives"});
    EXPECT_NE(unused.out.find("a.bmx:1:19: C: Unused directive `knurl:disable-line style`: it "
                              "silenced no offense\n"),
              std::string::npos)
        << unused.out;
    EXPECT_NE(unused.out.find("1 file inspected, 2 offenses detected\n"), std::string::npos);
    EXPECT_EQ(runKnurl(dir.root(), {"--silent", "--report-unused-directives"}).status, 1);
}

}  // namespace
