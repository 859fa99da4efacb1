#include "platform/output_file.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <process.h>

#include "platform/utf16.h"
#include "platform/windows_api.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

int processId() {
#ifdef _WIN32
    return _getpid();
#else
    return static_cast<int>(::getpid());
#endif
}

// A new file that did not exist before, opened for writing bytes; nullptr on failure (errno set).
std::FILE* createNew(const std::string& path) {
#ifdef _WIN32
    const std::u16string units = Utf8ToUtf16(path);
    const std::wstring wide(units.begin(), units.end());
    return _wfopen(wide.c_str(), L"wbx");
#else
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) ::close(fd);
    return file;
#endif
}

bool replace(const std::string& from, const std::string& to) {
#ifdef _WIN32
    const std::u16string a = Utf8ToUtf16(from), b = Utf8ToUtf16(to);
    const std::wstring wideFrom(a.begin(), a.end()), wideTo(b.begin(), b.end());
    if (MoveFileExW(wideFrom.c_str(), wideTo.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    errno = EACCES;
    return false;
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

// A target that exists and is neither a regular file nor a directory (/dev/null, a named pipe, a
// terminal) cannot be replaced, and must not be: it is written directly.
bool isSpecialFile(const std::string& path) {
#ifdef _WIN32
    (void)path;
    return false;
#else
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
#endif
}

void removeFile(const std::string& path) {
#ifdef _WIN32
    const std::u16string units = Utf8ToUtf16(path);
    _wremove(std::wstring(units.begin(), units.end()).c_str());
#else
    ::unlink(path.c_str());
#endif
}

}  // namespace

OutputFile::OutputFile(std::string target) : _target(std::move(target)) {}

OutputFile::~OutputFile() {
    if (_file) std::fclose(_file);
    if (!_committed && !_temporary.empty()) removeFile(_temporary);
}

bool OutputFile::fail() {
    if (_failure.empty()) _failure = std::strerror(errno != 0 ? errno : EIO);
    return false;
}

bool OutputFile::open() {
    if (isSpecialFile(_target)) {
        errno = 0;
        _file = std::fopen(_target.c_str(), "wb");
        return _file ? true : fail();
    }
    // Beside the target, so that the rename stays on one file system; the process number and a
    // counter keep two runs, or two files of one run, apart.
    for (int attempt = 0; attempt < 100 && !_file; ++attempt) {
        _temporary =
            _target + ".tmp-" + std::to_string(processId()) + "-" + std::to_string(attempt);
        errno = 0;
        _file = createNew(_temporary);
        if (!_file && errno != EEXIST) break;
    }
    if (_file) return true;
    _temporary.clear();
    return fail();
}

bool OutputFile::write(std::string_view bytes) {
    if (!_file || !_failure.empty()) return false;
    errno = 0;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), _file) != bytes.size())
        return fail();
    return true;
}

bool OutputFile::commit() {
    if (!_file || !_failure.empty()) return false;
    errno = 0;
    const bool flushed = std::fflush(_file) == 0 && !std::ferror(_file);
    const bool closed = std::fclose(_file) == 0;
    _file = nullptr;
    if (!flushed || !closed) return fail();
    errno = 0;
    if (!_temporary.empty() && !replace(_temporary, _target)) return fail();
    _committed = true;
    return true;
}
