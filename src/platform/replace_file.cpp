// Platform::ReplaceFileContents: the new contents are written beside the file and renamed over it.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

#ifdef _WIN32
#include "platform/utf16.h"
#include "platform/windows_api.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef _WIN32

namespace {
std::wstring wideName(std::string_view text) {
    const std::u16string units = Utf8ToUtf16(text);
    return std::wstring(units.begin(), units.end());
}

std::string systemMessage(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = length ? Utf16ToUtf8(std::u16string(text, text + length)) : "error";
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == '.' || message.back() == ' '))
        message.pop_back();
    return message;
}
}  // namespace

bool Platform::ReplaceFileContents(const std::string& path, std::string_view bytes,
                                   std::string& reason) {
    const std::wstring target = wideName(path);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        reason = systemMessage(GetLastError());
        return false;
    }
    const std::wstring temporary = target + L".knurl-new";
    std::FILE* file = _wfopen(temporary.c_str(), L"wb");
    if (!file) {
        reason = std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fclose(file) == 0 && ok;
    if (ok) {
        SetFileAttributesW(temporary.c_str(), attributes);
        ok = MoveFileExW(temporary.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        if (!ok) reason = systemMessage(GetLastError());
    } else {
        reason = std::strerror(errno);
    }
    if (!ok) DeleteFileW(temporary.c_str());
    return ok;
}

#else  // POSIX

namespace {
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(std::size_t(count));
    }
    return true;
}
}  // namespace

bool Platform::ReplaceFileContents(const std::string& path, std::string_view bytes,
                                   std::string& reason) {
    // The file a link leads to is the one to replace; the link stays a link.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) {
        reason = std::strerror(errno);
        return false;
    }
    const std::string target = resolved;
    std::free(resolved);

    struct stat original;
    if (::stat(target.c_str(), &original) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    const std::size_t slash = target.rfind('/');
    std::string temporary =
        target.substr(0, slash + 1) + "." + target.substr(slash + 1) + ".knurl-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    bool ok =
        ::fchmod(fd, original.st_mode & 07777) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        reason = std::strerror(error);
    }
    return ok;
}

#endif
