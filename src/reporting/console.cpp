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

int PrintLine(std::string_view text) {
    ConsoleSink& out = ConsoleSink::Current();
    out.write(text);
    out.write(Console::LINE_END);
    out.flush();
    return 0;
}

std::string EscapeMarkup(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        escaped.push_back(c);
        if (c == '%') escaped.push_back('%');
    }
    return escaped;
}

int ConsoleEnableFormatting() {
    return Console_Color_Win32::EnableFormatting();
}

int ConsoleDisableFormatting() {
    return Console_Color_Win32::DisableFormatting();
}

int ConsoleSetMuted(bool muted) {
    ConsoleSink::SetMuted(muted);
    return 0;
}
