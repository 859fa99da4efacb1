/*
 * Joins two paths as text and passes time queries on to FileInformation.
 */
#include "collect/file_util.h"

#include "platform/path_ops.h"

namespace {

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

bool startsWithParent(const std::string& path) {
    return path.starts_with("../") || path.starts_with("..\\");
}

}  // namespace

std::string File_Util::PathCombine(const std::string& a, const std::string& b) {
    // This return comes before any climbing, so "" and "../c" give "../c" with the prefix kept.
    if (a.empty()) return b;
    if (b.empty()) return a;

    std::string left = a;
    std::string right = b;
    while (startsWithParent(right)) {
        left = ExtractDir(left);
        // Both spellings of the parent prefix are three characters long, so one erase fits either;
        // "../../c" climbs twice before "c" is joined.
        right.erase(0, 3);
    }

    const bool leftEnds = !left.empty() && isSeparator(left.back());
    const bool rightStarts = !right.empty() && isSeparator(right.front());
    if (leftEnds && rightStarts) return left + right.substr(1);
    if (!leftEnds && !rightStarts) return left + SEPARATOR + right;
    return left + right;
}

FileInformation File_Util::GetInfo(const std::string& path) {
    return FileInformation::GetFileInfo(path);
}
