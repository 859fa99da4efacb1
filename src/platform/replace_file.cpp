// ReplaceFileContents: the new contents are written beside the file and renamed over it, or
// written in place where a new file could not be the same file.
#include "platform/replace_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/platform.h"
#include "platform/temporary_file.h"

#ifdef _WIN32
#include "platform/utf16.h"
#include "platform/windows_api.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using Outcome = ReplaceResult::Outcome;

ReplaceResult failed(int error) {
    return {Outcome::Failed, std::strerror(error != 0 ? error : EIO)};
}

ReplaceResult changedOnDisk() {
    return {Outcome::ChangedOnDisk, {}};
}

}  // namespace

#ifdef _WIN32

// Windows does less: the file's attributes and security descriptor are kept (ReplaceFileW), a
// read-only file is Unwritable, and the contents are checked again before the replacement; a
// file with several hard links is still replaced by a new one, links are not resolved, and there
// is no test hold.
namespace {
std::wstring wideName(std::string_view text) {
    const std::u16string units = Utf8ToUtf16(text);
    return std::wstring(units.begin(), units.end());
}

bool stillHolds(const std::string& path, std::string_view expected) {
    const std::optional<std::string> contents = Platform::ReadFile(path);
    return contents && *contents == expected;
}
}  // namespace

ReplaceResult ReplaceFileContents(const std::string& path, std::string_view expected,
                                  std::string_view bytes) {
    const std::wstring target = wideName(path);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return changedOnDisk();
    if (attributes & FILE_ATTRIBUTE_READONLY) return {Outcome::Unwritable, std::strerror(EACCES)};
    if (!stillHolds(path, expected)) return changedOnDisk();
    const std::size_t slash = path.rfind('/');
    const std::string prefix = path.substr(0, slash + 1) + "." +
                               path.substr(slash == std::string::npos ? 0 : slash + 1) + ".knurl-";
    std::optional<TemporaryFile> temporary = TemporaryFile::Create(prefix);
    if (!temporary) return failed(errno);
    if (!temporary->write(bytes) || !temporary->close()) return failed(errno);
    if (!stillHolds(path, expected)) return changedOnDisk();
    if (!temporary->replace(path)) return failed(errno);
    return {};
}

#else  // POSIX

namespace {

// Waits, when a test asks for it, until a writer has opened and closed the named pipe.
void holdForTest() {
    static const char* const pipe = std::getenv("KNURL_HOLD_BEFORE_REPLACE");
    if (!pipe || !*pipe) return;
    const int fd = ::open(pipe, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    char buffer[64];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count > 0 || (count < 0 && errno == EINTR)) continue;
        break;
    }
    ::close(fd);
}

bool writeAllAt(int fd, std::string_view bytes) {
    off_t offset = 0;
    while (!bytes.empty()) {
        const ssize_t count = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (count < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(std::size_t(count));
        offset += count;
    }
    return true;
}

// Whether the open file holds exactly `expected`.
bool holds(int fd, std::string_view expected) {
    std::string buffer(1 << 16, '\0');
    std::size_t offset = 0;
    for (;;) {
        const ssize_t count = ::pread(fd, buffer.data(), buffer.size(), off_t(offset));
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return false;
        if (count == 0) return offset == expected.size();
        if (offset + std::size_t(count) > expected.size() ||
            expected.compare(offset, std::size_t(count), buffer.data(), std::size_t(count)) != 0)
            return false;
        offset += std::size_t(count);
    }
}

// Whether the file at `target` is still the one `before` describes, by its identity, size and
// modification time, and still holds `expected`.
bool unchanged(const std::string& target, const struct stat& before, std::string_view expected) {
    const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat now;
    const bool same = ::fstat(fd, &now) == 0 && now.st_dev == before.st_dev &&
                      now.st_ino == before.st_ino && now.st_size == before.st_size &&
                      now.st_mtim.tv_sec == before.st_mtim.tv_sec &&
                      now.st_mtim.tv_nsec == before.st_mtim.tv_nsec && holds(fd, expected);
    ::close(fd);
    return same;
}

// Whether the running user may write the file: as the system decides it, except that root, whom
// the system lets write anything, writes only a file with a write bit.
bool mayWrite(const std::string& target, const struct stat& info) {
    if (::geteuid() == 0) return (info.st_mode & 0222) != 0;
    return ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0;
}

// The in-place write: every name of the file, and its owner and attributes, stay as they are.
// What is written cannot be cut short by the ending signals; a write that fails puts the old
// contents back.
ReplaceResult writeInPlace(const std::string& target, const struct stat& before,
                           std::string_view expected, std::string_view bytes) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return failed(errno);
    holdForTest();
    if (!unchanged(target, before, expected)) {
        ::close(fd);
        return changedOnDisk();
    }
    UninterruptedSection section;
    // Room for a longer text is taken first, so that a full disk fails before a byte changes.
    if (bytes.size() > expected.size()) {
        const int error = ::posix_fallocate(fd, 0, off_t(bytes.size()));
        if (error == ENOSPC || error == EFBIG) {
            ::ftruncate(fd, off_t(expected.size()));
            ::close(fd);
            return failed(error);
        }
    }
    const bool written =
        writeAllAt(fd, bytes) && ::ftruncate(fd, off_t(bytes.size())) == 0 && ::fsync(fd) == 0;
    const int error = errno;
    // The write cleared a set-user or set-group bit unless root wrote; the owner may put it back.
    ::fchmod(fd, before.st_mode & 07777);
    if (!written) {
        writeAllAt(fd, expected);
        ::ftruncate(fd, off_t(expected.size()));
        ::fsync(fd);
    }
    ::close(fd);
    return written ? ReplaceResult{} : failed(error);
}

}  // namespace

ReplaceResult ReplaceFileContents(const std::string& path, std::string_view expected,
                                  std::string_view bytes) {
    // The file a link leads to is the one to replace; the link stays a link.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return errno == ENOENT ? changedOnDisk() : failed(errno);
    const std::string target = resolved;
    std::free(resolved);

    struct stat before;
    if (::stat(target.c_str(), &before) != 0)
        return errno == ENOENT ? changedOnDisk() : failed(errno);
    if (!S_ISREG(before.st_mode)) return changedOnDisk();
    if (!mayWrite(target, before)) return {Outcome::Unwritable, std::strerror(EACCES)};
    if (!unchanged(target, before, expected)) return changedOnDisk();
    // A new file would be a new inode: the other names of the file would keep the old text.
    if (before.st_nlink > 1) return writeInPlace(target, before, expected, bytes);

    const std::size_t slash = target.rfind('/');
    std::optional<TemporaryFile> temporary = TemporaryFile::Create(
        target.substr(0, slash + 1) + "." + target.substr(slash + 1) + ".knurl-");
    // A folder the user may not write still holds a file the user may: it is written in place.
    if (!temporary && errno == EACCES) return writeInPlace(target, before, expected, bytes);
    if (!temporary) return failed(errno);
    // Written before its identity is given: a write by anyone but root clears a set-user bit.
    if (!temporary->write(bytes)) return failed(errno);
    if (!temporary->takeIdentityOf(target)) {
        temporary.reset();
        return writeInPlace(target, before, expected, bytes);
    }
    if (!temporary->close()) return failed(errno);
    holdForTest();
    if (!unchanged(target, before, expected)) return changedOnDisk();
    if (!temporary->replace(target)) return failed(errno);
    return {};
}

#endif
