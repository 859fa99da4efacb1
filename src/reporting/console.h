// The console writers that every part of knurl prints through. All three write to one stream in
// call order: ConsoleWrite and ConsoleWriteLine interpret the colour markup (see
// Console_Color_Win32), PrintLine writes its text unchanged.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Fills the colour tables; called once at start-up, before the first write.
int BuildConsoleColorTables();

// Writes the text with its colour markup applied; flushes.
int ConsoleWrite(std::string_view text);
// ConsoleWrite of the text followed by "\n" (appended before the markup is read, so a text that
// ends in a lone "%" loses it together with the line feed).
int ConsoleWriteLine(std::string_view text);
// Writes the text exactly as it is, then the platform's line end, and flushes.
void PrintLine(std::string_view text);

// The text with every "%" doubled, so that ConsoleWrite shows it literally. For texts that are
// not the program's own: file names, messages, error texts.
std::string EscapeMarkup(std::string_view text);

// Whether the writers' bytes go to a person's terminal now.
bool ConsoleIsTerminal();
// The text with every control byte other than tab (0-31 and 127) in the visible form "\x1b".
std::string VisibleControlBytes(std::string_view text);
// How many columns `c` takes once VisibleControlBytes has shown it.
int VisibleWidth(char c);
// VisibleControlBytes of the text when the writers go to a terminal, else the text unchanged: a
// file name or a source line must not drive the terminal, and a pipe or a file gets every byte.
std::string TerminalSafe(std::string_view text);

// Flushes standard output; the system's words for the first write or flush there that failed, or
// "" when every one succeeded.
std::string ConsoleFinishStdout();

// Colours on or off whatever the output is; none: on a terminal only.
void ConsoleSetColour(std::optional<bool> colour);

int ConsoleEnableFormatting();
int ConsoleDisableFormatting();

// While muted the three writers write nothing (the --silent run).
void ConsoleSetMuted(bool muted);
