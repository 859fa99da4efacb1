/*
 * Rewrites path text with "/" separators, takes it apart, and hands file-system queries to
 * Platform with the separators already turned. RootLength decides how much of the front is root,
 * and IsAbsolutePath, RealPath and ExtractDir rest on its answer; it looks only for "/", so they
 * run FixPath first. RealPath stacks the segments after the root and joins them again behind it.
 */
#include "platform/path_ops.h"

#include <algorithm>

#include "platform/platform.h"

namespace {

bool isDriveLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool hasDrive(std::string_view path) {
    return path.size() >= 2 && isDriveLetter(path[0]) && path[1] == ':';
}

// Appends the segments of a "/"-separated text to a stack of normalised segments.
void pushSegments(std::vector<std::string_view>& segments, std::string_view rest) {
    std::size_t start = 0;
    // An empty text, or one ending in "/", gives a last empty segment that is dropped; start then
    // passes the size and the loop ends.
    while (start <= rest.size()) {
        std::size_t end = rest.find('/', start);
        if (end == std::string_view::npos) end = rest.size();
        std::string_view segment = rest.substr(start, end - start);
        if (segment == "..") {
            // With nothing left on the stack a ".." is ignored, which keeps the result from
            // climbing above the root.
            if (!segments.empty()) segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
}

// The root written the canonical way: always ending with "/".
std::string canonicalRoot(std::string_view path, std::size_t length) {
    std::string root(path.substr(0, length));
    if (root.empty() || root.back() != '/') root += '/';
    return root;
}

}  // namespace

std::string FixPath(std::string_view path) {
    std::string fixed(path);
    std::replace(fixed.begin(), fixed.end(), '\\', '/');
    return fixed;
}

std::size_t RootLength(std::string_view path) {
    // "C:/a" gives 3 and "C:a" gives 2, so a drive without a slash counts as absolute too.
    if (hasDrive(path)) return path.size() > 2 && path[2] == '/' ? 3 : 2;
    if (path.starts_with("//") && path.size() > 2 && path[2] != '/') {
        // For "//srv/share" the slash is found at 5 and the root is the 6 bytes of "//srv/".
        std::size_t next = path.find('/', 2);
        return next == std::string_view::npos ? path.size() : next + 1;
    }
    // "/", and "///..." which names no server: a plain root.
    return path.starts_with('/') ? 1 : 0;
}

bool IsAbsolutePath(std::string_view path) {
    return RootLength(FixPath(path)) > 0;
}

std::string RealPath(std::string_view path) {
    const std::string fixed = FixPath(path);
    std::string root;
    std::string base;  // the working directory's text for a relative path
    std::size_t length = RootLength(fixed);
#ifdef _WIN32
    if (length == 1) {
        // A single "/" lies on the working directory's drive.
        base = FixPath(Platform::CurrentDirectory());
        std::size_t baseRoot = RootLength(base);
        root = hasDrive(base) ? canonicalRoot(base, 2) : canonicalRoot(base, baseRoot);
        base.clear();
    }
#endif
    if (root.empty() && length > 0) root = canonicalRoot(fixed, length);
    if (length == 0) {
        base = FixPath(Platform::CurrentDirectory());
        std::size_t baseRoot = RootLength(base);
        root = canonicalRoot(base, baseRoot);  // "/" when the directory is unknown
        base.erase(0, baseRoot);
    }

    // The segments are views into base and fixed, so neither string may change from here on. In
    // "/work/src" the path "../a" stacks work and src, drops src, adds a, and gives "/work/a".
    std::vector<std::string_view> segments;
    pushSegments(segments, base);
    pushSegments(segments, std::string_view(fixed).substr(length));

    std::string result = root;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (i > 0) result += '/';
        result += segments[i];
    }
    return result;
}

std::string ExtractDir(std::string_view path) {
    const std::string fixed = FixPath(path);
    if (fixed == "." || fixed == "..") return fixed;
    if (!fixed.empty() && RootLength(fixed) == fixed.size()) return fixed;
    std::size_t slash = fixed.rfind('/');
    if (slash == std::string::npos) return {};
    std::string dir = fixed.substr(0, slash);
    if (dir.empty()) return "/";
    // The cut at the last slash can take a root's own slash away: "//srv/x" leaves "//srv", which
    // becomes "//srv/" again.
    if (RootLength(dir) == dir.size() && dir.back() != '/') dir += '/';
    return dir;
}

std::string ExtractExt(std::string_view path) {
    const std::string fixed = FixPath(path);
    std::size_t dot = fixed.rfind('.');
    // In "a.b/c" the last dot belongs to a folder, so there is no extension.
    if (dot == std::string::npos || fixed.find('/', dot + 1) != std::string::npos) return {};
    return fixed.substr(dot + 1);
}

std::string StripDir(std::string_view path) {
    std::size_t slash = path.find_last_of("/\\");
    if (slash == std::string_view::npos) return std::string(path);
    return std::string(path.substr(slash + 1));
}

int FileType(std::string_view path) {
    // Answered from the text alone, before the disk is asked.
    if (path.find_first_of("<>") != std::string_view::npos) return FILETYPE_NONE;
    return Platform::FileType(FixPath(path));
}

std::int64_t FileTime(std::string_view path) {
    return Platform::FileTime(FixPath(path));
}

std::vector<std::string> ReadDir(std::string_view path, bool* unreadable) {
    return Platform::ListDirectory(FixPath(path), unreadable);
}

std::vector<Platform::DirectoryEntry> ReadDirEntries(std::string_view path, bool* unreadable) {
    return Platform::ListDirectoryEntries(FixPath(path), unreadable);
}
