#include "reporting/console_color_win32.h"

#include <array>
#include <cstddef>

#include "reporting/console_sink.h"

namespace {

std::array<int, Console_Color_Win32::FOREGROUND_LOOKUP.size()> s_foregroundTable{};
std::array<int, Console_Color_Win32::BACKGROUND_LOOKUP.size()> s_backgroundTable{};
bool s_tablesBuilt = false;

int s_foreground = 0;
int s_background = 0;
bool s_formatting = true;

constexpr int RESET_FOREGROUND = 7;  // light grey
constexpr int RESET_BACKGROUND = 0;  // black

}  // namespace

int Console_Color_Win32::BuildTables() {
    constexpr int BLUE = 1, GREEN = 2, RED = 4, INTENSITY = 8;
    // k r g y b m p c w: black, red, green, yellow, blue, magenta, magenta again, cyan, grey.
    constexpr std::array<int, 9> dark = {
        0, RED, GREEN, RED | GREEN, BLUE, RED | BLUE, RED | BLUE, GREEN | BLUE, RED | GREEN | BLUE};
    for (std::size_t i = 0; i < dark.size(); ++i) {
        s_foregroundTable[i] = dark[i];
        s_foregroundTable[i + dark.size()] = dark[i] | INTENSITY;
    }
    // 0-7: black, red, green, yellow, blue, magenta, cyan, grey.
    s_backgroundTable = {0,    RED,        GREEN,        RED | GREEN,
                         BLUE, RED | BLUE, GREEN | BLUE, RED | GREEN | BLUE};
    s_tablesBuilt = true;
    return 0;
}

int Console_Color_Win32::EnableFormatting() {
    s_formatting = true;
    return 0;
}

int Console_Color_Win32::DisableFormatting() {
    s_formatting = false;
    return 0;
}

int Console_Color_Win32::Write(std::string_view text) {
    if (!s_tablesBuilt) BuildTables();
    ConsoleSink& out = ConsoleSink::Current();
    const std::size_t n = text.size();
    // The pending text is always the run text[start, i): plain characters are written in runs,
    // once per code and once at the end.
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < n) {
        if (text[i] != '%' || i + 1 == n) {
            ++i;
            continue;
        }
        // Everything before the code must reach the console in the colours in force so far.
        out.write(text.substr(start, i - start));
        const char d = text[i + 1];
        start = i + 2;
        if (d == '%') {
            start = i + 1;  // the second "%" starts the next run as a literal
        } else if (d == 'n') {
            s_foreground = RESET_FOREGROUND;
            s_background = RESET_BACKGROUND;
        } else if (auto f = FOREGROUND_LOOKUP.find(d); f != std::string_view::npos) {
            s_foreground = s_foregroundTable[f];
        } else if (auto b = BACKGROUND_LOOKUP.find(d); b != std::string_view::npos) {
            s_background = s_backgroundTable[b];
        }
        // Every code applies the current colours, the doubled "%" and unknown codes too.
        if (s_formatting) out.setAttribute(s_foreground | (s_background << 4));
        i += 2;
    }
    out.write(text.substr(start));
    out.flush();
    return 0;
}

int Console_Color_Win32::ForegroundValue(int index) {
    if (!s_tablesBuilt) BuildTables();
    if (index < 0 || index >= static_cast<int>(s_foregroundTable.size())) return -1;
    return s_foregroundTable[index];
}

int Console_Color_Win32::BackgroundValue(int index) {
    if (!s_tablesBuilt) BuildTables();
    if (index < 0 || index >= static_cast<int>(s_backgroundTable.size())) return -1;
    return s_backgroundTable[index];
}

int Console_Color_Win32::CurrentAttribute() {
    return s_foreground | (s_background << 4);
}

int Console_Color_Win32::ResetState() {
    s_foreground = 0;
    s_background = 0;
    s_formatting = true;
    return 0;
}
