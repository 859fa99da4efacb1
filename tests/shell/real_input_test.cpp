// Whole listings of realistic BlitzMax sources through the real binary, pinned byte for byte, so
// that a change in any rule, in the scanner or in the listing shows up here.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "run_knurl.h"

namespace {

namespace fs = std::filesystem;

// knurl runs from this directory, which holds no knurl_rules.ini: every rule is on, with its
// default limits.
const fs::path FIXTURES = fs::canonical(KNURL_TEST_DIR "/fixtures/real_input");

// A small game project (an inventory and, below gfx/, a renderer) written the way code in the
// wild is: tabs, sigils, line continuations, Rem blocks, conditional compilation, every spelling
// of End If, abstract methods, types with many members, long methods and lines, trailing blanks,
// and offenses of all fifteen rules.
TEST(RealInput, GameProjectListingMatchesThePinnedOutput) {
    const KnurlRun run = runKnurl(FIXTURES.string(), {"--nologo", "dungeon"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, readWhole(FIXTURES / "expected.txt"));
}

// The same source twice: once with LF line ends and a final line feed, once with CR LF line ends,
// a UTF-8 byte-order mark and no final line feed. Both files are called unit.bmx, so their
// listings must be identical byte for byte.
TEST(RealInput, CrLfByteOrderMarkAndMissingFinalLineFeedChangeNothing) {
    const fs::path lineEnds = FIXTURES / "line_ends";
    const std::string plain = readWhole(lineEnds / "lf" / "unit.bmx");
    const std::string windows = readWhole(lineEnds / "crlf_bom" / "unit.bmx");
    // Guard the fixtures themselves: a checkout that rewrote their line ends would make the
    // comparison below prove nothing.
    ASSERT_EQ(plain.find('\r'), std::string::npos);
    ASSERT_EQ(plain.back(), '\n');
    ASSERT_EQ(windows.substr(0, 3), "\xEF\xBB\xBF");
    ASSERT_NE(windows.find("\r\n"), std::string::npos);
    ASSERT_NE(windows.back(), '\n');

    const KnurlRun lf = runKnurl((lineEnds / "lf").string(), {"--nologo", "unit.bmx"});
    const KnurlRun crlf = runKnurl((lineEnds / "crlf_bom").string(), {"--nologo", "unit.bmx"});
    EXPECT_EQ(crlf.status, 0);
    EXPECT_EQ(crlf.err, "");
    EXPECT_EQ(crlf.out, lf.out);
    // Pinned as well, so that the two cannot agree by both going wrong (a kept mark would hide
    // the constant on line 1; a kept carriage return would make line 23 too long).
    EXPECT_EQ(lf.out, readWhole(lineEnds / "expected.txt"));
}

}  // namespace
