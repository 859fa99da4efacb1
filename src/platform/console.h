// The operating-system side of console output: whether standard output is a terminal, the
// Windows console colour attribute, and writing knurl's bytes to standard output and standard
// error. A file or a pipe gets the bytes unchanged; a Windows console, which shows UTF-16, gets
// the UTF-8 text converted.
#pragma once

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

    // Writes the bytes to standard output (no line-end translation anywhere).
    static void WriteStdout(std::string_view bytes);
    static void FlushStdout();

    // Writes the bytes to standard error and flushes it.
    static void WriteStderr(std::string_view bytes);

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
