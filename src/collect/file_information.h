// A file's modification time and its local calendar fields, rendered as the short text each
// source file record carries (time then day-first date, no leading zeros: "9:5:3 7/10/2020").
#pragma once

#include <cstdint>
#include <string>

#include "core/object.h"

class FileInformation : public Object {
  public:
    std::string name;
    std::int32_t longtime = 0;  // seconds since 1970-01-01 00:00 UTC; 0 when unknown
    int hour = 0;
    int minute = 0;
    int Second = 0;
    int day = 0;
    int Month = 0;
    int year = 0;

    // A new record filled by checkFile(path).
    static FileInformation GetFileInfo(const std::string& path);

    // Sets name, longtime from the file time (0 for a missing file) and the calendar fields from
    // longtime in local time, so a missing file shows local second 0 of 1970.
    virtual void checkFile(const std::string& path);

    // "hour:minute:second".
    virtual std::string getTidyString_Time() const;
    // "day/month/year".
    virtual std::string getTidyString_Date() const;
    // Time, a blank, date.
    virtual std::string getTidyString_all() const;

    std::string toString() const override;

    // 0 when other is no FileInformation or has the same time, 1 when other is newer, -1 when it
    // is older; sorting with it puts newer files first.
    int compare(const Object& other) const override;
};
