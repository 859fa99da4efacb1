// The operating-system calls knurl needs, behind one small interface: file types and times,
// directory listing, whole-file reading, the current directory, the executable's path and local
// time. Paths go in and come out with "/" separators; nothing here interprets a path's text. On
// Windows, whose system calls take UTF-16, paths and names are UTF-8 and converted here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_type.h"

class Platform {
  public:
    // The running platform's name as configuration files spell it.
#if defined(_WIN32)
    static constexpr const char* NAME = "win32";
#elif defined(__APPLE__)
    static constexpr const char* NAME = "macos";
#else
    static constexpr const char* NAME = "linux";
#endif

    // Whether an argument introduced by a single "/" is an option by default: on Windows it is,
    // elsewhere "/" starts an absolute path.
#ifdef _WIN32
    static constexpr int SLASH_OPTIONS_DEFAULT = 1;
#else
    static constexpr int SLASH_OPTIONS_DEFAULT = 0;
#endif

    // FILETYPE_DIR for a directory, FILETYPE_FILE for a regular file, FILETYPE_NONE for anything
    // else (missing, unreadable metadata, devices, sockets). Symbolic links are followed.
    static int FileType(const std::string& path);

    // Modification time in seconds since 1970-01-01 00:00 UTC; 0 when the path cannot be
    // examined.
    static std::int64_t FileTime(const std::string& path);

    // The names in a directory exactly as the file system reports them ("." and ".." included
    // where it does), sorted in ascending byte order so results never depend on the disk.
    // A directory that cannot be opened gives no names, and sets `*unreadable` when given.
    static std::vector<std::string> ListDirectory(const std::string& path,
                                                  bool* unreadable = nullptr);
    // A directory's or file's identity: device and inode on POSIX (see Identity).
    struct FileId {
        std::uint64_t device = 0;
        std::uint64_t index = 0;
        auto operator<=>(const FileId&) const = default;
    };
    // One name of a directory with what the listing itself says it is: FILETYPE_FILE or
    // FILETYPE_DIR for a regular file or a directory that is no link, FILETYPE_NONE when the
    // listing does not say (a link, anything else, a file system that gives no type, Windows).
    // `index` is the entry's inode as the listing gives it (0 where it gives none): with the
    // directory's device it is the Identity of a regular file the listing typed, where
    // ListingGivesIdentity says the file system keeps the two the same.
    struct DirectoryEntry {
        std::string name;
        int type = FILETYPE_NONE;
        std::uint64_t index = 0;
    };
    // ListDirectory with each name's type as the listing gives it, so that a walk stats only
    // the entries whose type it does not know; with `identity`, also sets the directory's
    // Identity (none when it cannot be told), read or not.
    static std::vector<DirectoryEntry> ListDirectoryEntries(
        const std::string& path, bool* unreadable = nullptr,
        std::optional<FileId>* identity = nullptr);
    // Whether a path is longer than the system can open.
    static bool IsPathTooLong(const std::string& path);
    // What entry `name` of `directory` is, as FileType says, found through the directory itself
    // so that it works where directory + "/" + name is too long to open.
    static int EntryType(const std::string& directory, const std::string& name);

    // Identifies the directory or file a path resolves to (device and inode on POSIX), so that a
    // walk can visit each real directory once however many links lead to it. None when the path
    // cannot be examined or the platform cannot tell.
    static std::optional<FileId> Identity(const std::string& path);
    // Whether the inodes a listing of the directory gives are those Identity gives its files:
    // true on most file systems, false where they may differ (an overlay of layers) or the
    // platform cannot tell.
    static bool ListingGivesIdentity(const std::string& directory);
    // What a write or a replacement of a file changes: its identity, size, and modification and
    // status-change times in the system's finest unit. Two stamps of one path differ when the
    // file was written in between (unless within the file system's time resolution). None when
    // the path cannot be examined.
    struct FileStamp {
        FileId id;
        std::uint64_t size = 0;
        std::int64_t modified = 0;
        std::int64_t changed = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static std::optional<FileStamp> Stamp(const std::string& path);
    // Makes a write to a closed pipe fail with an error instead of ending the process (SIGPIPE
    // on POSIX; nothing to do on Windows).
    static void IgnoreBrokenPipe();

    // Whether the path itself is a symbolic link (on Windows any reparse point, junctions
    // included), whatever it leads to.
    static bool IsLink(const std::string& path);
    // The absolute path with every link resolved and "/" separators; "" when it cannot be
    // resolved (a missing path, a dangling link).
    static std::string ResolvedPath(const std::string& path);
    // Whether a resolved path lies in one of the kernel's virtual file systems, whose trees never
    // end or change as they are read: /proc, /sys and /dev on Linux, /dev on macOS, none on
    // Windows.
    static bool IsKernelFileSystem(const std::string& resolvedPath);

    // The whole file as bytes; none when it cannot be opened or read, or when it is no regular
    // file (a directory, a pipe, a socket, a device such as /dev/zero), which is never read.
    static std::optional<std::string> ReadFile(const std::string& path);
    // Why ReadFile of `path` failed, in the system's words ("Permission denied"), asked right
    // after the failure; NOT_A_REGULAR_FILE for a pipe, a socket or a device.
    static std::string ReadFailureReason(const std::string& path);
    static constexpr const char* NOT_A_REGULAR_FILE = "Not a regular file";

    // Writes the bytes as the whole content of the file, creating or truncating it; false when
    // the file cannot be opened or written.
    static bool WriteFile(const std::string& path, std::string_view bytes);
    // Writes the bytes as a new file, which must not exist yet (not even as a dangling link);
    // false when it exists or cannot be written, and then nothing of it is left.
    static bool WriteNewFile(const std::string& path, std::string_view bytes);
    // The process's current directory with "/" separators; "" when the system cannot tell.
    static std::string CurrentDirectory();
    // Makes path the current directory; false when that fails.
    static bool ChangeDirectory(const std::string& path);

    // The running executable's path with symbolic links resolved and "/" separators; "" when the
    // system cannot tell.
    static std::string ExecutablePath();

    // The process's command-line arguments as UTF-8, the program's name first. Windows hands
    // main() its arguments in the ANSI code page, so there they are read again from the wide
    // command line; elsewhere they are argv as given.
    static std::vector<std::string> Arguments(int argc, char** argv);

    // Calendar fields of a moment in the local time zone, in human numbering (month 1..12).
    struct LocalTimeFields {
        int year = 1970;
        int month = 1;
        int day = 1;
        int hour = 0;
        int minute = 0;
        int second = 0;
    };
    // Seconds since 1970-01-01 00:00 UTC converted by the C library's local-time rules. A moment
    // the library cannot convert gives the fields of 1970-01-01 00:00:00.
    static LocalTimeFields LocalTime(std::int64_t seconds);

    // Before work is spread over threads: where the C library would otherwise raise the size
    // from which it maps blocks of their own each time a large block is freed, keeps it fixed,
    // so that the files' large buffers do not pile up in every thread's heap.
    static void SettleAllocatorForThreads();
};
