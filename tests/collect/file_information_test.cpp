/*
 * Checks how a file's modification time becomes a record, how that record is shown as text, and
 * how records sort. The tests that read a file set its time to a fixed count of seconds since 1970
 * and hold a time zone guard while reading it, because the split fields and the texts are in local
 * time. The sorting test needs no file: it writes the seconds straight into the records.
 */
#include "collect/file_information.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/scratch_dir.h"

TEST(FileInformation, NewRecordIsEmpty) {
    FileInformation info;
    EXPECT_EQ(info.name, "");
    EXPECT_EQ(info.longtime, 0);
    // The zero day and month tell an unfilled record apart from one read for a missing file, which
    // shows 1/1/1970.
    EXPECT_EQ(info.toString(), "0:0:0 0/0/0");
}

TEST(FileInformation, TextFormsHaveNoLeadingZeros) {
    TimeZoneGuard tz("UTC0");
    ScratchDir tree;
    std::string file = tree.file("a.bmx", "x");
    // Hour, minute, second and day are all single digits here, so any zero padding would show in
    // the texts below.
    SetFileTime(file, 1602061503);  // 2020-10-07 09:05:03 UTC

    FileInformation info = FileInformation::GetFileInfo(file);
    EXPECT_EQ(info.getTidyString_Time(), "9:5:3");
    EXPECT_EQ(info.getTidyString_Date(), "7/10/2020");
    EXPECT_EQ(info.getTidyString_all(), "9:5:3 7/10/2020");
    EXPECT_EQ(info.toString(), "9:5:3 7/10/2020");
    EXPECT_EQ(info.hour, 9);
    EXPECT_EQ(info.minute, 5);
    EXPECT_EQ(info.Second, 3);
    EXPECT_EQ(info.day, 7);
    EXPECT_EQ(info.Month, 10);
    EXPECT_EQ(info.year, 2020);

    SetFileTime(file, 1577880000);  // 2020-01-01 12:00:00 UTC
    EXPECT_EQ(FileInformation::GetFileInfo(file).toString(), "12:0:0 1/1/2020");
}

TEST(FileInformation, LocalTimeFollowsTheTimeZone) {
    ScratchDir tree;
    std::string file = tree.file("a.bmx", "x");
    // The stored time is an absolute count of seconds, so it can be set before either guard; only
    // reading it back depends on the zone.
    SetFileTime(file, 1602061503);
    {
        // POSIX zone strings count hours west of UTC as positive, so "-2" means two hours ahead:
        // 9:05:03 UTC reads as 11:05:03.
        TimeZoneGuard tz("<+02>-2");
        EXPECT_EQ(FileInformation::GetFileInfo(file).toString(), "11:5:3 7/10/2020");
    }
    {
        // Ten hours behind UTC takes 9:05:03 back past midnight, so the day must change from 7 to
        // 6 along with the hour.
        TimeZoneGuard tz("<-10>10");
        EXPECT_EQ(FileInformation::GetFileInfo(file).toString(), "23:5:3 6/10/2020");
    }
}

TEST(FileInformation, MissingFileShowsLocalSecondZeroOf1970) {
    ScratchDir tree;
    {
        TimeZoneGuard tz("UTC0");
        FileInformation info = FileInformation::GetFileInfo(tree.path("missing.bmx"));
        EXPECT_EQ(info.name, tree.path("missing.bmx"));
        EXPECT_EQ(info.longtime, 0);
        EXPECT_EQ(info.toString(), "0:0:0 1/1/1970");
    }
    {
        // Second zero is still converted to local time: five hours behind UTC it falls at 19:00 on
        // the last day of 1969.
        TimeZoneGuard tz("<-05>5");
        EXPECT_EQ(FileInformation::GetFileInfo(tree.path("missing.bmx")).toString(),
                  "19:0:0 31/12/1969");
    }
}

TEST(FileInformation, CompareSortsNewerFirst) {
    FileInformation older, newer, same;
    older.longtime = 100;
    newer.longtime = 200;
    same.longtime = 100;
    // compare accepts an Object of another type and answers 0, the same as for equal times.
    Object unrelated;

    EXPECT_EQ(older.compare(newer), 1);
    EXPECT_EQ(newer.compare(older), -1);
    EXPECT_EQ(older.compare(same), 0);
    EXPECT_EQ(older.compare(unrelated), 0);

    std::vector<FileInformation> files = {older, newer, same};
    // Ordering a before b when a.compare(b) < 0 puts newer files first.
    std::stable_sort(
        files.begin(), files.end(),
        [](const FileInformation& a, const FileInformation& b) { return a.compare(b) < 0; });
    EXPECT_EQ(files[0].longtime, 200);
    EXPECT_EQ(files[1].longtime, 100);
    EXPECT_EQ(files[2].longtime, 100);
}
