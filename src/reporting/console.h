// The console writers that every part of knurl prints through. All three write to one stream in
// call order: ConsoleWrite and ConsoleWriteLine interpret the colour markup (see
// Console_Color_Win32), PrintLine writes its text unchanged.
#pragma once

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
int PrintLine(std::string_view text);

// The text with every "%" doubled, so that ConsoleWrite shows it literally. For texts that are
// not the program's own: file names, messages, error texts.
std::string EscapeMarkup(std::string_view text);

int ConsoleEnableFormatting();
int ConsoleDisableFormatting();

// While muted the three writers write nothing (the --silent run).
int ConsoleSetMuted(bool muted);
