#include "platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#ifdef _WIN32
#include <direct.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>

#include "platform/utf16.h"
#include "platform/windows_api.h"
#else
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif

#include <cerrno>
#endif

#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef __APPLE__
#include <mach-o/dyld.h>
#endif

namespace {

[[maybe_unused]] std::string forwardSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// The C library's broken-down time in human numbering (month 1..12, four-digit year).
Platform::LocalTimeFields FieldsOf(const std::tm& tm) {
    Platform::LocalTimeFields fields;
    fields.year = tm.tm_year + 1900;
    fields.month = tm.tm_mon + 1;
    fields.day = tm.tm_mday;
    fields.hour = tm.tm_hour;
    fields.minute = tm.tm_min;
    fields.second = tm.tm_sec;
    return fields;
}

}  // namespace

#ifdef _WIN32

// Windows: knurl's text is UTF-8, the system's is UTF-16; every name is converted here, at the
// call, so that paths outside the ANSI code page work.

namespace {

std::wstring wide(std::string_view text) {
    const std::u16string units = Utf8ToUtf16(text);
    return std::wstring(units.begin(), units.end());
}

std::string narrow(std::wstring_view text) {
    return Utf16ToUtf8(std::u16string(text.begin(), text.end()));
}

// What knurl opens only to read or examine, others may read, write, rename and replace
// meanwhile: a handle that shared less would make their rename fail.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Whether an open file is a file on disk rather than a pipe, a console or another device.
bool isDiskFile(std::FILE* file) {
    const intptr_t handle = _get_osfhandle(_fileno(file));
    return handle != -1 && GetFileType(reinterpret_cast<HANDLE>(handle)) == FILE_TYPE_DISK;
}

// The system's "\\?\" prefix for long paths (and "\\?\UNC\" for a share) taken off again.
std::wstring withoutLongPathPrefix(std::wstring path) {
    if (path.starts_with(L"\\\\?\\UNC\\")) return L"\\\\" + path.substr(8);
    if (path.starts_with(L"\\\\?\\")) return path.substr(4);
    return path;
}

}  // namespace

int Platform::FileType(const std::string& path) {
    if (path.empty()) return FILETYPE_NONE;
    DWORD attributes = GetFileAttributesW(wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return FILETYPE_NONE;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FILETYPE_DIR;
    if (attributes & FILE_ATTRIBUTE_DEVICE) return FILETYPE_NONE;
    return FILETYPE_FILE;
}

std::int64_t Platform::FileTime(const std::string& path) {
    struct _stat64 info;
    if (path.empty() || _wstat64(wide(path).c_str(), &info) != 0) return 0;
    return static_cast<std::int64_t>(info.st_mtime);
}

std::vector<std::string> Platform::ListDirectory(const std::string& path, bool* unreadable) {
    std::vector<std::string> names;
    if (path.empty()) return names;
    WIN32_FIND_DATAW data;
    HANDLE handle = FindFirstFileW(wide(path + "/*").c_str(), &data);
    if (handle == INVALID_HANDLE_VALUE) {
        if (unreadable) *unreadable = true;
        return names;
    }
    do {
        names.push_back(narrow(data.cFileName));
    } while (FindNextFileW(handle, &data));
    FindClose(handle);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<Platform::DirectoryEntry> Platform::ListDirectoryEntries(
    const std::string& path, bool* unreadable, std::optional<FileId>* identity) {
    std::vector<DirectoryEntry> entries;
    if (identity) *identity = Identity(path);
    for (std::string& name : ListDirectory(path, unreadable))
        entries.push_back({std::move(name), FILETYPE_NONE});
    return entries;
}

namespace {

// What the system says of the file or folder at `path` (its volume, index, size and times);
// nothing when it cannot be opened.
std::optional<BY_HANDLE_FILE_INFORMATION> handleInformation(const std::string& path) {
    if (path.empty()) return std::nullopt;
    HANDLE handle = CreateFileW(wide(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info;
    const bool ok = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    if (!ok) return std::nullopt;
    return info;
}

std::uint64_t joined(DWORD high, DWORD low) {
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

}  // namespace

std::optional<Platform::FileId> Platform::Identity(const std::string& path) {
    const std::optional<BY_HANDLE_FILE_INFORMATION> info = handleInformation(path);
    if (!info) return std::nullopt;
    return FileId{info->dwVolumeSerialNumber, joined(info->nFileIndexHigh, info->nFileIndexLow)};
}

bool Platform::ListingGivesIdentity(const std::string&) {
    return false;  // a listing here gives no file indexes
}

std::optional<Platform::FileStamp> Platform::Stamp(const std::string& path) {
    const std::optional<BY_HANDLE_FILE_INFORMATION> info = handleInformation(path);
    if (!info) return std::nullopt;
    FileStamp stamp;
    stamp.id = {info->dwVolumeSerialNumber, joined(info->nFileIndexHigh, info->nFileIndexLow)};
    stamp.size = joined(info->nFileSizeHigh, info->nFileSizeLow);
    stamp.modified = static_cast<std::int64_t>(
        joined(info->ftLastWriteTime.dwHighDateTime, info->ftLastWriteTime.dwLowDateTime));
    return stamp;
}

void Platform::IgnoreBrokenPipe() {}

bool Platform::IsLink(const std::string& path) {
    if (path.empty()) return false;
    DWORD attributes = GetFileAttributesW(wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

std::string Platform::ResolvedPath(const std::string& path) {
    if (path.empty()) return {};
    HANDLE handle = CreateFileW(wide(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {};
    std::wstring buffer(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(handle, buffer.data(), DWORD(buffer.size()), 0);
    if (length >= buffer.size()) {
        buffer.resize(length + 1);
        length = GetFinalPathNameByHandleW(handle, buffer.data(), DWORD(buffer.size()), 0);
    }
    CloseHandle(handle);
    if (length == 0 || length >= buffer.size()) return {};
    buffer.resize(length);
    return forwardSlashes(narrow(withoutLongPathPrefix(std::move(buffer))));
}

bool Platform::IsKernelFileSystem(const std::string&) {
    return false;
}

std::optional<std::string> Platform::ReadFile(const std::string& path) {
    if (path.empty() || FileType(path) == FILETYPE_DIR) return std::nullopt;
    // Opened so that a rename or replacement of the file may go on while it is read: --fix
    // replaces a file on one worker while another reads it as a part of its own module.
    const HANDLE handle = CreateFileW(wide(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    // Only a file on disk is read, never a pipe, a console or a device such as NUL.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    bool failed = false;
    for (;;) {
        DWORD count = 0;
        if (!::ReadFile(handle, buffer, sizeof buffer, &count, nullptr)) {
            failed = true;
            break;
        }
        if (count == 0) break;
        bytes.append(buffer, count);
    }
    CloseHandle(handle);
    if (failed) return std::nullopt;
    return bytes;
}

bool Platform::IsPathTooLong(const std::string&) {
    return false;  // the wide-character calls take long paths
}

int Platform::EntryType(const std::string& directory, const std::string& name) {
    return FileType(directory + "/" + name);
}

std::string Platform::ReadFailureReason(const std::string& path) {
    if (FileType(path) == FILETYPE_DIR) {
        WIN32_FIND_DATAW data;
        HANDLE handle = FindFirstFileW(wide(path + "/*").c_str(), &data);
        if (handle == INVALID_HANDLE_VALUE)
            return GetLastError() == ERROR_ACCESS_DENIED ? "Permission denied"
                                                         : "The directory cannot be listed";
        FindClose(handle);
        return "Is a directory";
    }
    std::FILE* file = _wfopen(wide(path).c_str(), L"rb");
    if (!file) return std::strerror(errno);
    const bool disk = isDiskFile(file);
    std::fclose(file);
    return disk ? "Read error" : NOT_A_REGULAR_FILE;
}

bool Platform::WriteFile(const std::string& path, std::string_view bytes) {
    if (path.empty()) return false;
    std::FILE* file = _wfopen(wide(path).c_str(), L"wb");
    if (!file) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

bool Platform::WriteNewFile(const std::string& path, std::string_view bytes) {
    if (path.empty()) return false;
    // CREATE_NEW fails on anything already there.
    const HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = ::WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) != 0 &&
              written == bytes.size();
    ok = CloseHandle(file) != 0 && ok;
    if (!ok) DeleteFileW(wide(path).c_str());
    return ok;
}

std::string Platform::CurrentDirectory() {
    // Asked for the length first: the directory may be longer than MAX_PATH.
    const DWORD needed = GetCurrentDirectoryW(0, nullptr);
    if (needed == 0) return {};
    std::wstring dir(needed, L'\0');
    const DWORD length = GetCurrentDirectoryW(needed, dir.data());
    if (length == 0 || length >= needed) return {};
    dir.resize(length);
    return forwardSlashes(narrow(dir));
}

bool Platform::ChangeDirectory(const std::string& path) {
    return !path.empty() && SetCurrentDirectoryW(wide(path).c_str()) != 0;
}

std::string Platform::ExecutablePath() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    // The final path settles any symbolic link or junction on the way to the executable.
    HANDLE handle = CreateFileW(buffer.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        std::wstring resolved(MAX_PATH, L'\0');
        DWORD length = GetFinalPathNameByHandleW(handle, resolved.data(), DWORD(resolved.size()),
                                                 FILE_NAME_NORMALIZED);
        if (length >= resolved.size()) {
            resolved.resize(length + 1);
            length = GetFinalPathNameByHandleW(handle, resolved.data(), DWORD(resolved.size()),
                                               FILE_NAME_NORMALIZED);
        }
        CloseHandle(handle);
        if (length > 0 && length < resolved.size()) {
            resolved.resize(length);
            buffer = withoutLongPathPrefix(std::move(resolved));
        }
    }
    return forwardSlashes(narrow(buffer));
}

std::vector<std::string> Platform::Arguments(int argc, char** argv) {
    // argv holds the arguments in the ANSI code page, which loses every character outside it; the
    // wide command line has them all.
    int count = 0;
    LPWSTR* wideArgs = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wideArgs) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> args;
    args.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        args.push_back(narrow(wideArgs[i]));
    LocalFree(wideArgs);
    return args;
}

Platform::LocalTimeFields Platform::LocalTime(std::int64_t seconds) {
    LocalTimeFields fields;
    __time64_t t = seconds;
    std::tm tm{};
    if (_localtime64_s(&tm, &t) != 0) return fields;
    return FieldsOf(tm);
}

#else  // POSIX

namespace {
int TypeOf(const struct stat& info) {
    if (S_ISDIR(info.st_mode)) return FILETYPE_DIR;
    if (S_ISREG(info.st_mode)) return FILETYPE_FILE;
    return FILETYPE_NONE;
}
}  // namespace

int Platform::FileType(const std::string& path) {
    struct stat info;
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return FILETYPE_NONE;
    return TypeOf(info);
}

std::int64_t Platform::FileTime(const std::string& path) {
    struct stat info;
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return 0;
    return static_cast<std::int64_t>(info.st_mtime);
}

std::vector<Platform::DirectoryEntry> Platform::ListDirectoryEntries(
    const std::string& path, bool* unreadable, std::optional<FileId>* identity) {
    std::vector<DirectoryEntry> entries;
    if (identity) identity->reset();
    if (path.empty()) return entries;
#ifdef __linux__
    // The directory read straight from its descriptor: opendir would stat it once more, and a
    // walk asks for its identity anyway, which the same descriptor gives.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (identity) *identity = Identity(path);  // a folder that cannot be read has one too
        if (unreadable) *unreadable = true;
        return entries;
    }
    struct stat info;
    if (identity && ::fstat(fd, &info) == 0)
        *identity = FileId{static_cast<std::uint64_t>(info.st_dev),
                           static_cast<std::uint64_t>(info.st_ino)};
    alignas(struct dirent64) char buffer[32 * 1024];
    for (;;) {
        const ssize_t count = ::getdents64(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;  // the end, or an error part way, which readdir also ends at
        for (ssize_t at = 0; at < count;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
            at += entry->d_reclen;
            int type = FILETYPE_NONE;
            if (entry->d_type == DT_REG) type = FILETYPE_FILE;
            if (entry->d_type == DT_DIR) type = FILETYPE_DIR;
            entries.push_back({entry->d_name, type, static_cast<std::uint64_t>(entry->d_ino)});
        }
    }
    ::close(fd);
#else
    if (identity) *identity = Identity(path);
    DIR* dir = ::opendir(path.c_str());
    if (!dir) {
        if (unreadable) *unreadable = true;
        return entries;
    }
    while (const dirent* entry = ::readdir(dir)) {
        int type = FILETYPE_NONE;
#ifdef DT_REG
        if (entry->d_type == DT_REG) type = FILETYPE_FILE;
        if (entry->d_type == DT_DIR) type = FILETYPE_DIR;
#endif
        entries.push_back({entry->d_name, type, static_cast<std::uint64_t>(entry->d_ino)});
    }
    ::closedir(dir);
#endif
    // std::string compares its bytes as unsigned values, which is the order knurl promises.
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    return entries;
}

std::vector<std::string> Platform::ListDirectory(const std::string& path, bool* unreadable) {
    std::vector<std::string> names;
    for (DirectoryEntry& entry : ListDirectoryEntries(path, unreadable))
        names.push_back(std::move(entry.name));
    return names;
}

std::optional<Platform::FileId> Platform::Identity(const std::string& path) {
    struct stat info;
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return std::nullopt;
    FileId id;
    id.device = static_cast<std::uint64_t>(info.st_dev);
    id.index = static_cast<std::uint64_t>(info.st_ino);
    return id;
}

bool Platform::ListingGivesIdentity(const std::string& directory) {
#ifdef __linux__
    // An overlay gives a file's inode from its lower layer in one place and a made-up one in
    // the other, unless set up otherwise; a listing there is never trusted.
    constexpr decltype(statfs::f_type) kOverlay = 0x794c7630;
    struct statfs info;
    return !directory.empty() && ::statfs(directory.c_str(), &info) == 0 && info.f_type != kOverlay;
#else
    (void)directory;
    return false;
#endif
}

std::optional<Platform::FileStamp> Platform::Stamp(const std::string& path) {
    struct stat info;
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return std::nullopt;
#ifdef __APPLE__
    const timespec& modified = info.st_mtimespec;
    const timespec& changed = info.st_ctimespec;
#else
    const timespec& modified = info.st_mtim;
    const timespec& changed = info.st_ctim;
#endif
    const auto nanoseconds = [](const timespec& t) {
        return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
    };
    FileStamp stamp;
    stamp.id = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    stamp.size = static_cast<std::uint64_t>(info.st_size);
    stamp.modified = nanoseconds(modified);
    stamp.changed = nanoseconds(changed);
    return stamp;
}

void Platform::IgnoreBrokenPipe() {
    ::signal(SIGPIPE, SIG_IGN);
}

bool Platform::IsLink(const std::string& path) {
    struct stat info;
    return !path.empty() && ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::string Platform::ResolvedPath(const std::string& path) {
    if (path.empty()) return {};
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return {};
    std::string result = resolved;
    std::free(resolved);
    return result;
}

bool Platform::IsKernelFileSystem(const std::string& resolvedPath) {
#ifdef __APPLE__
    constexpr std::string_view kTrees[] = {"/dev"};
#else
    constexpr std::string_view kTrees[] = {"/proc", "/sys", "/dev"};
#endif
    for (std::string_view tree : kTrees) {
        if (!resolvedPath.starts_with(tree)) continue;
        if (resolvedPath.size() == tree.size() || resolvedPath[tree.size()] == '/') return true;
    }
    return false;
}

std::optional<std::string> Platform::ReadFile(const std::string& path) {
    if (path.empty()) return std::nullopt;
    // Only a regular file is read: a pipe may never get a writer or an end, and a device such as
    // /dev/zero never ends. The open does not wait (opening a named pipe would block until a
    // writer comes), and what was opened is checked, so a file swapped for something else after
    // a look at its name is refused all the same. A regular file reads the same without waiting,
    // so the flag stays, unless a file system says it would wait after all.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    // Straight into one buffer of the file's size and one byte more: a read that stops short of
    // the room asked for has reached the end, so a file read whole takes one call.
    std::string bytes;
    std::size_t used = 0;
    bytes.resize(std::size_t(std::max<off_t>(info.st_size, 0)) + 1);
    for (;;) {
        if (used == bytes.size()) bytes.resize(bytes.size() * 2);  // the file grew meanwhile
        const ssize_t count = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (count > 0) {
            used += std::size_t(count);
            if (used < bytes.size()) break;
        } else if (count == 0) {
            break;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            const int flags = ::fcntl(fd, F_GETFL);
            if (flags < 0 || (flags & O_NONBLOCK) == 0 ||
                ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
                ::close(fd);
                return std::nullopt;
            }
        } else if (errno != EINTR) {
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    bytes.resize(used);
    return bytes;
}

bool Platform::IsPathTooLong(const std::string& path) {
    return path.size() >= PATH_MAX;
}

int Platform::EntryType(const std::string& directory, const std::string& name) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return FILETYPE_NONE;
    struct stat info;
    const bool examined = ::fstatat(fd, name.c_str(), &info, 0) == 0;  // links followed
    ::close(fd);
    return examined ? TypeOf(info) : FILETYPE_NONE;
}

std::string Platform::ReadFailureReason(const std::string& path) {
    if (path.empty()) return std::strerror(ENOENT);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::strerror(errno);
    struct stat info;
    const bool examined = ::fstat(fd, &info) == 0;
    ::close(fd);
    if (examined && S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
    if (examined && !S_ISREG(info.st_mode)) return NOT_A_REGULAR_FILE;
    return std::strerror(EIO);
}

bool Platform::WriteFile(const std::string& path, std::string_view bytes) {
    if (path.empty()) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

bool Platform::WriteNewFile(const std::string& path, std::string_view bytes) {
    if (path.empty()) return false;
    // O_EXCL fails on anything already there, a dangling link included.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += std::size_t(n);
    }
    ok = ::close(fd) == 0 && ok;
    if (!ok) ::unlink(path.c_str());
    return ok;
}

std::string Platform::CurrentDirectory() {
    std::string buffer(256, '\0');
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size())) {
            buffer.resize(std::char_traits<char>::length(buffer.c_str()));
            return buffer;
        }
        if (errno != ERANGE) return {};
        buffer.resize(buffer.size() * 2);
    }
}

bool Platform::ChangeDirectory(const std::string& path) {
    return !path.empty() && ::chdir(path.c_str()) == 0;
}

namespace {

// realpath(3) of a path, or the path itself when it cannot be resolved.
std::string resolveLinks(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return path;
    std::string result = resolved;
    std::free(resolved);
    return result;
}

}  // namespace

std::string Platform::ExecutablePath() {
#ifdef __APPLE__
    std::uint32_t size = 0;
    _NSGetExecutablePath(nullptr, &size);
    std::string buffer(size, '\0');
    if (_NSGetExecutablePath(buffer.data(), &size) != 0) return {};
    buffer.resize(std::char_traits<char>::length(buffer.c_str()));
    return forwardSlashes(resolveLinks(buffer));
#else
    std::string buffer(256, '\0');
    for (;;) {
        ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return {};
        if (std::size_t(length) < buffer.size()) {
            buffer.resize(std::size_t(length));
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    // The link already names the executable; resolving again settles any link on the way.
    return resolveLinks(buffer);
#endif
}

std::vector<std::string> Platform::Arguments(int argc, char** argv) {
    if (argc <= 0 || !argv) return {};
    return std::vector<std::string>(argv, argv + argc);
}

Platform::LocalTimeFields Platform::LocalTime(std::int64_t seconds) {
    LocalTimeFields fields;
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // localtime_r need not look at TZ again by itself; tzset makes a changed TZ count.
    ::tzset();
    if (!::localtime_r(&t, &tm)) return fields;
    return FieldsOf(tm);
}

#endif

void Platform::SettleAllocatorForThreads() {
#ifdef __GLIBC__
    // Blocks from 512 KB up (a large file's text and tables) go back to the system when freed.
    mallopt(M_MMAP_THRESHOLD, 512 * 1024);
#endif
}
