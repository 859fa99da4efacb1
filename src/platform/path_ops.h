// The path operations source collection and configuration stand on. Each first turns every back
// slash into "/", so both separators are accepted and "/" is the only one produced. The text
// operations never touch the disk; the others ask the file system through the platform layer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_type.h"
#include "platform/platform.h"

// The path with every back slash turned into "/".
std::string FixPath(std::string_view path);

// The length of the root at the front of a path with "/" separators: a drive ("C:" and a "/"
// after it when there is one), "//server/" (up to and including the "/" after the server name,
// or the whole text when there is none), or a single "/". 0 for a relative path.
std::size_t RootLength(std::string_view path);

// True when the path has a root part, so it does not depend on the working directory.
bool IsAbsolutePath(std::string_view path);

// The full form: absolute and normalised. A relative path is taken against the process's current
// directory; on Windows a path starting with one "/" is taken on that directory's drive. Empty and
// "." segments are dropped, ".." removes the segment before it but never the root, and there is
// no trailing "/" unless the result is a root. The file system is not consulted.
std::string RealPath(std::string_view path);

// The directory part: the text before the last "/" ("C:/a/b.bmx" gives "C:/a"), keeping the "/"
// when that text is a root ("C:/b.bmx" gives "C:/", "/b.bmx" gives "/"). "" for a path without
// "/"; ".", ".." and a root are returned unchanged.
std::string ExtractDir(std::string_view path);

// The text after the last "." when no "/" follows it, else "". Letter case is kept.
std::string ExtractExt(std::string_view path);

// The final component: everything after the last "/" or back slash.
std::string StripDir(std::string_view path);

// FILETYPE_NONE, FILETYPE_FILE or FILETYPE_DIR for what the path names. A path containing "<" or
// ">" names nothing.
int FileType(std::string_view path);

// The modification time in seconds since 1970-01-01 00:00 UTC; 0 when it cannot be examined.
std::int64_t FileTime(std::string_view path);

// The entry names of a directory in ascending byte order, "." and ".." included where the file
// system reports them. A directory that cannot be opened gives no names, and sets `*unreadable`
// when given.
std::vector<std::string> ReadDir(std::string_view path, bool* unreadable = nullptr);
// ReadDir with the type the listing gives each entry (Platform::ListDirectoryEntries).
std::vector<Platform::DirectoryEntry> ReadDirEntries(std::string_view path,
                                                     bool* unreadable = nullptr);
