#include "platform/console.h"

#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "platform/windows_api.h"
#else
#include <unistd.h>
#endif

namespace {

// The C runtime on Windows turns "\n" into "\r\n" in text mode; the writers choose their own
// line ends, so standard output is switched to binary once, before the first byte.
void prepareStdout() {
#ifdef _WIN32
    static const bool prepared = [] {
        std::fflush(stdout);
        _setmode(_fileno(stdout), _O_BINARY);
        return true;
    }();
    (void)prepared;
#endif
}

}  // namespace

bool Console::StdoutIsTerminal() {
#ifdef _WIN32
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
#else
    return isatty(fileno(stdout)) != 0;
#endif
}

void Console::WriteStdout(std::string_view bytes) {
    prepareStdout();
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

void Console::FlushStdout() {
    std::fflush(stdout);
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
