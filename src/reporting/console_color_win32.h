// The inline colour markup of console text: "%" and one character switch the foreground or the
// background colour, or reset both, for the text that follows. The markup is stripped and the
// plain text written; each code becomes one colour change while formatting is on.
#pragma once

#include <string_view>

class Console_Color_Win32 {
  public:
    // A letter's position indexes the foreground table, a digit's the background table.
    static constexpr std::string_view FOREGROUND_LOOKUP = "krgybmpcwKRGYBMPCW";
    static constexpr std::string_view BACKGROUND_LOOKUP = "01234567";

    // Fills the two colour tables with console attribute values. Done at start-up; Write builds
    // them itself if nobody has yet, so early output is never coloured from empty tables.
    static int BuildTables();

    static int EnableFormatting();
    static int DisableFormatting();

    // Writes the text's plain characters to the current console sink, applying every code:
    // "%%" is a literal "%", "%n" light grey on black, a letter of FOREGROUND_LOOKUP a foreground,
    // a digit 0-7 a background; any other code is dropped. A "%" that ends the text is written.
    // Flushes once at the end.
    static int Write(std::string_view text);

    // The table values (console attribute bits); -1 outside the tables.
    static int ForegroundValue(int index);
    static int BackgroundValue(int index);

    // The colours carried from one Write to the next, as an attribute (foreground | background
    // << 4).
    static int CurrentAttribute();
    // Back to the start-up state: black on black, formatting on.
    static int ResetState();
};
