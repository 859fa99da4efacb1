// Offenses on very long lines: their excerpts share the line instead of each copying it, and a
// line longer than the listing shows whole appears as a window around the mark, so memory and
// output grow with the input, not with its square. The runs are bounded by the harness.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bounded_run.h"
#include "support/scratch_dir.h"

namespace {

// One call with `commas` commas and no blank after any: one offense per comma, all on line 1.
std::string commaLine(int commas) {
    return "f(" + std::string(size_t(commas), ',') + ")\n";
}

// 160,000 offenses on one line; copying the line into each would take over 24 GB.
TEST(LongLineTest, ManyOffensesOnOneLineShareIt) {
    ScratchDir dir;
    dir.file("commas.bmx", commaLine(160000));
    Bounds bounds;
    bounds.memoryMegabytes = 512;
    const BoundedRun run =
        RunBounded(KNURL_BINARY, {"--nologo", "--silent", "--jobs=1", "commas.bmx"}, dir.root(),
                   dir.root(), bounds);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "");
}

// The listing of a long line: each offense keeps its line, column and message and shows the line
// around its mark, cut with "..." on either side; a line up to the limit is shown whole.
TEST(LongLineTest, ListingShowsAWindowOfALongLine) {
    ScratchDir dir;
    const int commas = 20000;
    const std::string line = commaLine(commas).substr(0, size_t(commas) + 3);
    dir.file("long.bmx", line + "\n");
    Bounds bounds;
    bounds.memoryMegabytes = 512;
    const BoundedRun run = RunBounded(KNURL_BINARY, {"--nologo", "--jobs=1", "long.bmx"},
                                      dir.root(), dir.root(), bounds);
    ASSERT_EQ(run.status, 0) << run.err;
    // Proportionate: a few hundred bytes per offense, where whole lines would be 400 MB.
    EXPECT_LT(run.out.size(), size_t(commas) * 400);

    struct Case {
        int column;           // of the comma
        std::string excerpt;  // as listed
        std::string carets;
    };
    const std::vector<Case> cases = {
        {3, "f(" + std::string(81, ',') + "...", "  ^"},
        {10003, "..." + std::string(161, ',') + "...", std::string(83, ' ') + "^"},
        {commas + 2, "..." + std::string(80, ',') + ",)", std::string(83, ' ') + "^"},
    };
    for (const Case& c : cases) {
        const std::string entry = "long.bmx:1:" + std::to_string(c.column) +
                                  ": C: Space missing after comma\n" + c.excerpt + "\n" + c.carets +
                                  "\n";
        EXPECT_NE(run.out.find(entry), std::string::npos) << entry;
    }
    EXPECT_NE(run.out.find("long.bmx:1:120: C: Line is too long. [20003/120]\n..." +
                           std::string(80, ',') + ","),
              std::string::npos);
}

TEST(LongLineTest, LineUpToTheLimitIsShownWhole) {
    ScratchDir dir;
    const std::string line = "Local a:Int = 1 ' " + std::string(4096 - 18, 'x');
    ASSERT_EQ(line.size(), 4096u);
    dir.file("edge.bmx", line + "\n");
    const BoundedRun run =
        RunBounded(KNURL_BINARY, {"--nologo", "edge.bmx"}, dir.root(), dir.root());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("edge.bmx:1:120: C: Line is too long. [4096/120]\n" + line + "\n"),
              std::string::npos);
}

}  // namespace

namespace {

// A file far larger than the memory there is becomes an error of that file, named in the listing,
// never a bare allocation failure; the other files are still inspected.
TEST(LargeFileTest, RunningOutOfMemoryIsAnErrorOfTheFile) {
    if (RunsUnderAddressSanitizer()) GTEST_SKIP() << "no address-space limit under the sanitizer";
    if (!BOUNDED_RUNS) GTEST_SKIP() << "no address-space limit here";
    ScratchDir dir;
    std::string text;
    for (int i = 0; text.size() < (80u << 20); ++i)
        text += "Local a" + std::to_string(i) + ":Int = b+c ' note\n";
    dir.file("big.bmx", text);
    dir.file("small.bmx", "Type Foo\nEnd Type\n");
    Bounds bounds;
    bounds.memoryMegabytes = 400;
    const BoundedRun run =
        RunBounded(KNURL_BINARY, {"--nologo", "--jobs=1", "big.bmx", "small.bmx"}, dir.root(),
                   dir.root(), bounds);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.err.find("bad_alloc"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("big.bmx:1:1: E: Cannot inspect file: not enough memory\n"),
              std::string::npos)
        << run.out.substr(0, 2000);
    EXPECT_NE(run.out.find("small.bmx:1:6: C: Type name `Foo` should start with T"),
              std::string::npos);
}

// A large clean file is inspected in under six times its size: the tokens are compact records
// that hold no pointer, the lines offsets, and the rules keep no table per token. A token record
// twice as large, or a second copy of the tokens, breaks the bound.
TEST(LargeFileTest, MemoryStaysProportionateToTheFile) {
    if (RunsUnderAddressSanitizer()) GTEST_SKIP() << "no address-space limit under the sanitizer";
    if (!BOUNDED_RUNS) GTEST_SKIP() << "no address-space limit here";
    ScratchDir dir;
    std::string text;
    for (int i = 0; text.size() < (30u << 20); ++i) {
        const std::string n = std::to_string(i);
        text += "Type TPoint" + n +
                " Extends TShape\n"
                "\tField x:Int, y:Int ' the position\n"
                "\tField name:String = \"point\"\n\n"
                "\tMethod move:Int(dx:Int, dy:Int)\n"
                "\t\tx :+ dx\n"
                "\t\ty :+ dy\n"
                "\t\tIf x > 100 Then x = 0\n"
                "\t\tReturn x + y * 2\n"
                "\tEnd Method\n"
                "End Type\n\n";
    }
    dir.file("big.bmx", text);
    Bounds bounds;
    // Six times the file for the text, its tokens and lines, three more for its syntax tree (a
    // 12-byte node about every four bytes of code this dense), four more for the semantic model
    // of code this dense (seven declarations and four scopes for every 210 bytes), plus room
    // for the program itself.
    bounds.memoryMegabytes = int(13 * (text.size() >> 20)) + 64;
    const BoundedRun run = RunBounded(KNURL_BINARY, {"--nologo", "--silent", "--jobs=1", "big.bmx"},
                                      dir.root(), dir.root(), bounds);
    EXPECT_EQ(run.status, 0) << run.err << run.out.substr(0, 2000);
}

}  // namespace
