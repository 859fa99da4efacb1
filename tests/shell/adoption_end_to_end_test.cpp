// Taking knurl onto an existing codebase, through the real binary: suppression comments and what
// they do to the listing and the exit status, and a baseline written and read back.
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

const fs::path kBaselineTree = fs::path(KNURL_TEST_DIR) / "fixtures/baseline";

const char* kTreeBaseline = R"({
  "files": {
    "main.bmx": {
      "style/uppercase_constants": 1
    },
    "src/gfx/draw.bmx": {
      "style/space_after_comma": 6,
      "style/type_name_prefix": 1
    },
    "src/player.bmx": {
      "style/space_after_comma": 2,
      "style/space_around_operator": 2,
      "style/type_method_name_case": 1,
      "style/type_name_prefix": 1
    }
  },
  "version": 1
}
)";

TEST(BaselineEndToEnd, WrittenThenReadItLeavesOutTodaysOffensesAndReportsNewOnes) {
    ScratchDir dir;
    fs::copy(kBaselineTree, dir.root(), fs::copy_options::recursive);

    const KnurlRun write =
        runKnurl(dir.root(), {"--nologo", "--write-baseline=knurl-baseline.json"});
    EXPECT_EQ(write.status, 0);
    EXPECT_NE(write.out.find("3 files inspected, 14 offenses detected\n"), std::string::npos);
    EXPECT_EQ(dir.read("knurl-baseline.json"), kTreeBaseline);
    // Stable from run to run, and the same whichever way the files are named.
    EXPECT_EQ(runKnurl(dir.root(), {"--silent", "--write-baseline=again.json", "."}).status, 1);
    EXPECT_EQ(dir.read("again.json"), kTreeBaseline);

    const KnurlRun clean = runKnurl(dir.root(), {"--nologo", "--baseline=knurl-baseline.json"});
    EXPECT_EQ(clean.out,
              "Inspecting 3 files\n...\n\n"
              "3 files inspected, 14 offenses left out by the baseline\n");
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(runKnurl(dir.root(), {"--silent", "--baseline=knurl-baseline.json"}).status, 0);

    // One more missing space in one file: that file's offenses of that rule come back, all of
    // them, since offenses are counted rather than matched.
    dir.file("src/player.bmx", readWhole(kBaselineTree / "src/player.bmx") + "Print 1,2\n");
    const KnurlRun added = runKnurl(dir.root(), {"--nologo", "--baseline=knurl-baseline.json"});
    EXPECT_EQ(added.out,
              "Inspecting 3 files\n..C\n\nOffenses:\n\n"
              "player.bmx:2:16: C: Space missing after comma\n"
              "    Field x:Int,y:Int\n"
              "               ^\n"
              "player.bmx:4:23: C: Space missing after comma\n"
              "    Method Move(dx:Int,dy:Int)\n"
              "                      ^\n"
              "player.bmx:9:8: C: Space missing after comma\n"
              "Print 1,2\n"
              "       ^\n\n"
              "3 files inspected, 3 offenses detected, 12 offenses left out by the baseline\n");
    EXPECT_EQ(runKnurl(dir.root(), {"--silent", "--baseline=knurl-baseline.json"}).status, 1);
}

TEST(BaselineEndToEnd, ABaselineThatCannotBeReadEndsTheRunWithStatusTwo) {
    ScratchDir dir;
    dir.file("a.bmx", "Type Foo\nEnd Type\n");
    dir.file("broken.json", "{\"files\": [");
    struct Case {
        const char* option;
        std::string error;
    };
    const Case cases[] = {
        {"--baseline=missing.json", "Cannot read the baseline \"" + dir.path("missing.json") +
                                        "\": No such file or directory\n"},
        {"--baseline=broken.json",
         "The baseline \"" + dir.path("broken.json") + "\" is not valid JSON: "},
        {"--write-baseline=no/such/dir/b.json",
         "Cannot write the baseline \"" + dir.path("no/such/dir/b.json") + "\"\n"},
    };
    for (const Case& c : cases) {
        for (const char* quiet : {"--nologo", "--silent"}) {
            const KnurlRun run = runKnurl(dir.root(), {quiet, c.option});
            EXPECT_EQ(run.status, 2) << c.option << " " << quiet;
            EXPECT_TRUE(run.err.starts_with(c.error)) << run.err;
        }
    }
    // A baseline is read before anything is written.
    EXPECT_EQ(runKnurl(dir.root(), {"--baseline=broken.json"}).out, "");
}

}  // namespace
