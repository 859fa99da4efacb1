#include "platform/output_file.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include "platform/utf16.h"
#include "platform/windows_api.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr std::size_t kBufferBytes = 1 << 16;

#ifdef _WIN32
std::string followLinks(const std::string& path) {
    return path;
}

// Windows has no devices to name here, links are not followed, and attributes are kept by the
// replacement itself.
bool isSpecialFile(const std::string&) {
    return false;
}

bool hasSeveralLinks(const std::string&) {
    return false;
}

bool mayNotWrite(const std::string&) {
    return false;
}
#else
// Where a chain of symbolic links starting at `path` ends, as a shell's redirection follows it:
// the path itself when it is no link, and a missing file when the last link dangles.
std::string followLinks(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info;
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        std::string link(std::size_t(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
        const ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
        if (length < 0) return current;
        link.resize(std::size_t(length));
        if (link.starts_with('/')) {
            current = link;
        } else {
            const std::size_t slash = current.rfind('/');
            current =
                (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + link;
        }
    }
    return current;
}

// A target that exists and is neither a regular file nor a directory (/dev/null, a named pipe, a
// terminal) cannot be replaced, and must not be: it is written directly.
bool isSpecialFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

bool hasSeveralLinks(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && info.st_nlink > 1;
}

// An existing file that the user may not write (a shell's redirection would fail there too).
bool mayNotWrite(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0 &&
           ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}
#endif

bool isDirectory(const std::string& path) {
#ifdef _WIN32
    const std::u16string units = Utf8ToUtf16(path);
    const DWORD attributes = GetFileAttributesW(std::wstring(units.begin(), units.end()).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
#else
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
#endif
}

bool exists(const std::string& path) {
#ifdef _WIN32
    const std::u16string units = Utf8ToUtf16(path);
    return _waccess(std::wstring(units.begin(), units.end()).c_str(), 0) == 0;
#else
    return ::access(path.c_str(), F_OK) == 0;
#endif
}

std::FILE* openForWriting(const std::string& path) {
#ifdef _WIN32
    const std::u16string units = Utf8ToUtf16(path);
    return _wfopen(std::wstring(units.begin(), units.end()).c_str(), L"wb");
#else
    return std::fopen(path.c_str(), "wb");
#endif
}

}  // namespace

OutputFile::OutputFile(std::string target) : _target(std::move(target)) {}

OutputFile::~OutputFile() {
    if (_direct) std::fclose(_direct);
}

bool OutputFile::fail(int error) {
    if (_failure.empty()) _failure = std::strerror(error != 0 ? error : EIO);
    return false;
}

bool OutputFile::open() {
    _destination = followLinks(_target);
    if (isSpecialFile(_destination)) {
        errno = 0;
        _direct = std::fopen(_destination.c_str(), "wb");
        return _direct ? true : fail(errno);
    }
    if (isDirectory(_destination)) return fail(EISDIR);
    if (mayNotWrite(_destination)) return fail(EACCES);
    // Beside the file, so that the rename stays on one file system.
    errno = 0;
    std::optional<TemporaryFile> made = TemporaryFile::Create(_destination + ".tmp-", 0666);
    if (!made) return fail(errno);
    _temporary.emplace(std::move(*made));
    return true;
}

bool OutputFile::flush() {
    if (_buffer.empty()) return true;
    errno = 0;
    const bool written =
        _direct ? std::fwrite(_buffer.data(), 1, _buffer.size(), _direct) == _buffer.size()
                : _temporary->write(_buffer);
    _buffer.clear();
    return written ? true : fail(errno);
}

bool OutputFile::write(std::string_view bytes) {
    if ((!_direct && !_temporary) || !_failure.empty()) return false;
    _buffer += bytes;
    return _buffer.size() < kBufferBytes || flush();
}

bool OutputFile::writeInPlace() {
    const std::optional<std::string> bytes = _temporary->contents();
    if (!bytes) return fail(errno);
    std::FILE* file = openForWriting(_destination);
    if (!file) return fail(errno);
    errno = 0;
    const bool written = std::fwrite(bytes->data(), 1, bytes->size(), file) == bytes->size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) return fail(errno);
    _temporary.reset();
    return true;
}

bool OutputFile::commit() {
    if ((!_direct && !_temporary) || !_failure.empty() || !flush()) return false;
    errno = 0;
    if (_direct) {
        const bool flushed = std::fflush(_direct) == 0 && !std::ferror(_direct);
        const bool closed = std::fclose(_direct) == 0;
        _direct = nullptr;
        return flushed && closed ? true : fail(errno);
    }
    // A new file would be a new inode or another owner's: the existing one is written instead.
    if (exists(_destination) &&
        (hasSeveralLinks(_destination) || !_temporary->takeIdentityOf(_destination)))
        return writeInPlace();
    if (!_temporary->close()) return fail(errno);
    errno = 0;
    if (!_temporary->replace(_destination)) return fail(errno);
    _temporary.reset();
    return true;
}
