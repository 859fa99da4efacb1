/*
 * Reads a file's time once and splits it into local calendar fields; the text methods then format
 * those stored fields without going back to the file. toString runs through getTidyString_all to
 * the separate time and date methods, while compare looks at longtime alone.
 */
#include "collect/file_information.h"

#include "platform/path_ops.h"
#include "platform/platform.h"

FileInformation FileInformation::GetFileInfo(const std::string& path) {
    FileInformation info;
    info.checkFile(path);
    return info;
}

void FileInformation::checkFile(const std::string& path) {
    name = path;
    // The record keeps the time in 32 bits, as the text form has always been computed from it.
    longtime = static_cast<std::int32_t>(FileTime(path));
    // The fields come from the narrowed longtime, not from a second read of the file, so the text
    // and compare describe the same moment.
    Platform::LocalTimeFields local = Platform::LocalTime(longtime);
    hour = local.hour;
    minute = local.minute;
    Second = local.second;
    day = local.day;
    Month = local.month;
    year = local.year;
}

std::string FileInformation::getTidyString_Time() const {
    return std::to_string(hour) + ":" + std::to_string(minute) + ":" + std::to_string(Second);
}

std::string FileInformation::getTidyString_Date() const {
    return std::to_string(day) + "/" + std::to_string(Month) + "/" + std::to_string(year);
}

std::string FileInformation::getTidyString_all() const {
    // Both parts are virtual calls, so a derived class that changes one of them also changes
    // toString.
    return getTidyString_Time() + " " + getTidyString_Date();
}

std::string FileInformation::toString() const {
    return getTidyString_all();
}

int FileInformation::compare(const Object& other) const {
    const auto* info = dynamic_cast<const FileInformation*>(&other);
    if (!info || info->longtime == longtime) return 0;
    return info->longtime > longtime ? 1 : -1;
}
