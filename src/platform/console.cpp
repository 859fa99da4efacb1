#include "platform/console.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "platform/utf16.h"
#include "platform/windows_api.h"
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

int s_stdoutError = 0;        // errno of the first failed write or flush; 0 while none failed
bool s_stdoutClosed = false;  // the process was started without a standard output

bool recordFailure() {
    if (s_stdoutError == 0) s_stdoutError = errno != 0 ? errno : EIO;
    return false;
}

#ifdef _WIN32

// The C runtime on Windows turns "\n" into "\r\n" in text mode; the writers choose their own
// line ends, so both streams are switched to binary once, before their first byte.
void prepareStreams() {
    static const bool prepared = [] {
        std::fflush(stdout);
        std::fflush(stderr);
        _setmode(_fileno(stdout), _O_BINARY);
        _setmode(_fileno(stderr), _O_BINARY);
        return true;
    }();
    (void)prepared;
}

bool isConsole(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

// A console shows UTF-16 text, so knurl's UTF-8 goes through WriteConsoleW there. The bytes of a
// character that one write splits from the next wait in `pending` for the rest.
bool writeConsole(HANDLE handle, std::string& pending, std::string_view bytes) {
    pending.append(bytes);
    const std::size_t complete = pending.size() - IncompleteUtf8Tail(pending);
    const std::u16string units = Utf8ToUtf16(std::string_view(pending).substr(0, complete));
    pending.erase(0, complete);
    const std::wstring text(units.begin(), units.end());
    std::size_t done = 0;
    while (done < text.size()) {
        DWORD written = 0;
        const DWORD chunk = DWORD(std::min<std::size_t>(text.size() - done, 16384));
        if (!WriteConsoleW(handle, text.data() + done, chunk, &written, nullptr) || written == 0) {
            errno = EIO;
            return false;
        }
        done += written;
    }
    return true;
}

struct Stream {
    std::FILE* file;
    DWORD handleId;
    std::string pending;
};

Stream& outStream() {
    static Stream stream{stdout, STD_OUTPUT_HANDLE, {}};
    return stream;
}

Stream& errStream() {
    static Stream stream{stderr, STD_ERROR_HANDLE, {}};
    return stream;
}

// A console gets the text converted; a file or a pipe gets the bytes unchanged. False when the
// bytes could not be written.
bool write(Stream& stream, std::string_view bytes) {
    HANDLE handle = GetStdHandle(stream.handleId);
    if (isConsole(handle)) {
        std::fflush(stream.file);  // whatever the C runtime still holds comes first
        return writeConsole(handle, stream.pending, bytes);
    }
    return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), stream.file) == bytes.size();
}

#endif

}  // namespace

bool Console::StdoutIsTerminal() {
#ifdef _WIN32
    return isConsole(GetStdHandle(STD_OUTPUT_HANDLE));
#else
    return isatty(fileno(stdout)) != 0;
#endif
}

bool Console::WriteStdout(std::string_view bytes) {
    if (s_stdoutError != 0) return false;  // a stream that failed once stays failed
    if (s_stdoutClosed && !bytes.empty()) s_stdoutError = EBADF;
    if (s_stdoutError != 0) return false;
    errno = 0;
#ifdef _WIN32
    prepareStreams();
    if (!write(outStream(), bytes)) return recordFailure();
#else
    // A file or a pipe gets the listing in large blocks rather than the stream's default pages.
    // The stream heeds the size only with a buffer of its own.
    static const bool buffered = [] {
        static char buffer[1 << 16];
        if (!isatty(fileno(stdout))) std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
        return true;
    }();
    (void)buffered;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size())
        return recordFailure();
#endif
    return true;
}

bool Console::FlushStdout() {
    if (s_stdoutError != 0) return false;
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) return recordFailure();
    return true;
}

std::string Console::StdoutFailure() {
    return s_stdoutError == 0 ? std::string() : std::string(std::strerror(s_stdoutError));
}

void Console::PrepareStandardStreams() {
#ifdef _WIN32
    prepareStreams();
#endif
}

void Console::GuardStandardStreams() {
#ifndef _WIN32
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // open gives the lowest free descriptor, which is this one.
        const int opened = ::open("/dev/null", O_RDWR);
        if (opened >= 0 && opened != fd) ::close(opened);
        if (fd == 1) s_stdoutClosed = true;
    }
#endif
}

void Console::WriteStderr(std::string_view bytes) {
#ifdef _WIN32
    prepareStreams();
    write(errStream(), bytes);
#else
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), stderr);
#endif
    std::fflush(stderr);
}

std::size_t Console::ReadStdin(char* buffer, std::size_t size) {
#ifdef _WIN32
    static const bool prepared = [] {
        _setmode(_fileno(stdin), _O_BINARY);
        return true;
    }();
    (void)prepared;
    const int count =
        _read(_fileno(stdin), buffer, static_cast<unsigned>(std::min<std::size_t>(size, 1 << 30)));
    return count > 0 ? static_cast<std::size_t>(count) : 0;
#else
    for (;;) {
        const ssize_t count = ::read(STDIN_FILENO, buffer, size);
        if (count > 0) return static_cast<std::size_t>(count);
        if (count < 0 && errno == EINTR) continue;
        return 0;
    }
#endif
}

bool Console::SetTextAttribute(int attribute) {
#ifdef _WIN32
    // Text already written must show in the colours in force when it was written.
    std::fflush(stdout);
    return SetConsoleTextAttribute(GetStdHandle(STD_OUTPUT_HANDLE), static_cast<WORD>(attribute)) !=
           0;
#else
    (void)attribute;
    return false;
#endif
}
