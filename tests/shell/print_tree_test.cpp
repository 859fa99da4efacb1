// knurl --print-tree: the tree of one file on standard output, its syntax errors on standard
// error, and the status saying which.
#include <gtest/gtest.h>

#include "run_knurl.h"

namespace {

// Drives the real binary three times in one scratch directory, over a file that parses, one that
// does not and one that does not exist, and expects status 0, 1 and 2 in turn.
TEST(PrintTreeTest, PrintsTheTreeAndTellsItsErrorsByStatus) {
    ScratchDir dir;
    dir.file("ok.bmx", "Local a:Int = 1\n");
    dir.file("broken.bmx", "If a\n\tx = (1\n");
    const KnurlRun ok = runKnurl(dir.root(), {"--print-tree=ok.bmx"});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ok.out,
              "File 1:1\n"
              "  Block 1:1\n"
              "    VarDecl 1:1\n"
              "      Variable 1:7\n"
              "        Name 1:7 `a`\n"
              "        TypeRef 1:8 `:Int`\n"
              "        Literal 1:15 `1`\n");
    EXPECT_EQ(ok.err, "");

    const KnurlRun broken = runKnurl(dir.root(), {"--print-tree", "broken.bmx"});
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.err,
              "broken.bmx:2:8: Expected ) to close the ( at line 2, found end of line\n"
              "broken.bmx:3:1: Expected End If to close the If at line 1, found end of file\n");
    // A file with errors still gives a tree.
    EXPECT_NE(broken.out.find("    If 1:1\n"), std::string::npos) << broken.out;

    const KnurlRun missing = runKnurl(dir.root(), {"--print-tree=missing.bmx"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("Cannot read file: missing.bmx"), std::string::npos);
}

}  // namespace
