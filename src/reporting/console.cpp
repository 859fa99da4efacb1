/*
 * Wraps the colour markup writer and the current console sink in free functions, beside text
 * helpers to apply before printing. Markup goes through Console_Color_Win32::Write, while
 * PrintLine hands its bytes to the sink directly. The sink is looked up again at each call, so
 * muting or installing another one takes effect from the next write.
 */
#include "reporting/console.h"

#include "platform/console.h"
#include "reporting/console_color_win32.h"
#include "reporting/console_sink.h"

int BuildConsoleColorTables() {
    return Console_Color_Win32::BuildTables();
}

int ConsoleWrite(std::string_view text) {
    return Console_Color_Win32::Write(text);
}

int ConsoleWriteLine(std::string_view text) {
    std::string line;
    line.reserve(text.size() + 1);
    line.append(text).push_back('\n');
    return ConsoleWrite(line);
}

void PrintLine(std::string_view text) {
    ConsoleSink& out = ConsoleSink::Current();
    out.write(text);
    out.write(Console::LINE_END);
    out.flush();
}

// Write undoes the doubling: "50%" becomes "50%%" here and is printed as "50%" again.
std::string EscapeMarkup(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        escaped.push_back(c);
        if (c == '%') escaped.push_back('%');
    }
    return escaped;
}

bool ConsoleIsTerminal() {
    return ConsoleSink::Current().isTerminal();
}

namespace {
bool isShownEscaped(char c) {
    // Unsigned first: where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass
    // for a control byte.
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 32 && c != '\t') || byte == 127;
}
}  // namespace

std::string VisibleControlBytes(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        if (!isShownEscaped(c)) {
            shown.push_back(c);
            continue;
        }
        const auto byte = static_cast<unsigned char>(c);
        shown += "\\x";
        // High half first: byte 27 gives 1 and 11, shown as "\x1b".
        shown.push_back(kHex[byte >> 4]);
        shown.push_back(kHex[byte & 15]);
    }
    return shown;
}

int VisibleWidth(char c) {
    return isShownEscaped(c) ? 4 : 1;
}

std::string TerminalSafe(std::string_view text) {
    return ConsoleIsTerminal() ? VisibleControlBytes(text) : std::string(text);
}

std::string ConsoleFinishStdout() {
    // Flushed first, so that a failure to write bytes still buffered is in the answer.
    Console::FlushStdout();
    return Console::StdoutFailure();
}

void ConsoleSetColour(std::optional<bool> colour) {
    ConsoleSink::SetColour(colour);
}

int ConsoleEnableFormatting() {
    return Console_Color_Win32::EnableFormatting();
}

int ConsoleDisableFormatting() {
    return Console_Color_Win32::DisableFormatting();
}

void ConsoleSetMuted(bool muted) {
    ConsoleSink::SetMuted(muted);
}
