// The operating-system side of console output: whether standard output is a terminal, the
// Windows console colour attribute, and writing knurl's bytes to standard output and standard
// error. A file or a pipe gets the bytes unchanged; a Windows console, which shows UTF-16, gets
// the UTF-8 text converted.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class Console {
  public:
    // The line end of a printed line on this platform.
#ifdef _WIN32
    static constexpr std::string_view LINE_END = "\r\n";
#else
    static constexpr std::string_view LINE_END = "\n";
#endif

    // Whether standard output is an interactive console or terminal (not a file or a pipe).
    static bool StdoutIsTerminal();

    // Writes the bytes to standard output (no line-end translation anywhere); false when the
    // write failed (a full disk, a closed pipe or standard output closed).
    static bool WriteStdout(std::string_view bytes);
    static bool FlushStdout();
    // The first failure of a write or a flush to standard output in the system's words ("No space
    // left on device"); "" while every one succeeded.
    static std::string StdoutFailure();

    // Called first thing at start-up: standard output and standard error take the bytes written
    // to them unchanged, whoever writes them (the C runtime on Windows would turn "\n" into
    // "\r\n"). Nothing to do elsewhere.
    static void PrepareStandardStreams();

    // Called first thing at start-up: a standard stream that the process was started without
    // (closed) is opened on the null device, so that no file the run opens can take its place
    // and receive the output; a closed standard output then fails every write of a byte.
    static void GuardStandardStreams();

    // Writes the bytes to standard error and flushes it.
    static void WriteStderr(std::string_view bytes);

    // Reads what standard input has, up to `size` bytes, as they are (no line-end translation),
    // waiting until there is at least one; 0 at the end of the input or on a read error.
    static std::size_t ReadStdin(char* buffer, std::size_t size);

    // Whether colours are console character attributes (Windows) rather than ANSI sequences
    // written into the text (everywhere else).
#ifdef _WIN32
    static constexpr bool USES_TEXT_ATTRIBUTES = true;
#else
    static constexpr bool USES_TEXT_ATTRIBUTES = false;
#endif

    // Windows: flushes standard output, then makes `attribute` the console's character attribute
    // for later output; true when the console took it. Elsewhere there is no such attribute and
    // this does nothing and answers false.
    static bool SetTextAttribute(int attribute);
};
