/*
 * Pins the exact text produced when two path parts are joined, and checks that looking up a file
 * gives its name, time and local time text.
 */
#include "collect/file_util.h"

#include <gtest/gtest.h>

#include "support/scratch_dir.h"

namespace {

struct CombineCase {
    const char* a;
    const char* b;
    const char* expected;
};

}  // namespace

TEST(PathCombine, JoinsWithOneSeparator) {
    // A leading ".." takes the last part off the directory: "C:/a/b" with "../c" drops "b" and
    // gives "C:/a/c". With "x" nothing is left before the separator, so "../y" gives "/y".
    const CombineCase cases[] = {
        {"C:/tools", "knurl.ini", "C:/tools/knurl.ini"},
        {"C:/", "knurl.ini", "C:/knurl.ini"},
        {"C:/a/b", "../c", "C:/a/c"},
        {"C:/a/", "/c", "C:/a/c"},
        {"", "b", "b"},
        {"a", "", "a"},
        {"", "", ""},
        {"C:/a", "/c", "C:/a/c"},
        {"C:\\a\\", "\\c", "C:\\a\\c"},  // back slashes stay where they were
        {"C:\\a", "c\\d", "C:\\a/c\\d"},
        {"C:/a/b/c", "../../d", "C:/a/d"},
        {"C:/a/b", "..\\c", "C:/a/c"},
        {"C:\\a\\b", "../c", "C:/a/c"},  // the directory part writes "/"
        {"C:/a/b", "../", "C:/a/"},
        {"C:/a/b", "./c", "C:/a/b/./c"},  // no other normalisation
        {"C:/a", "..c", "C:/a/..c"},
        {"x", "../y", "/y"},
    };
    for (const CombineCase& c : cases)
        EXPECT_EQ(File_Util::PathCombine(c.a, c.b), c.expected) << c.a << " + " << c.b;
    EXPECT_STREQ(File_Util::SEPARATOR, "/");
}

TEST(FileUtilGetInfo, DescribesTheFile) {
    // The text form is in local time, so the zone is fixed before the record is read.
    TimeZoneGuard tz("UTC0");
    ScratchDir tree;
    std::string file = tree.file("a.bmx", "x");
    SetFileTime(file, 1602061503);
    FileInformation info = File_Util::GetInfo(file);
    EXPECT_EQ(info.name, file);
    EXPECT_EQ(info.longtime, 1602061503);
    EXPECT_EQ(info.toString(), "9:5:3 7/10/2020");
}
