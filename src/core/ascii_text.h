// ASCII letter case and trimming for names, keys and options. Only A-Z and a-z have a case: with
// one byte per character, bytes 128-255 may be parts of UTF-8 letters and are left alone.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

char AsciiLower(char c);
char AsciiUpper(char c);
std::string AsciiLowered(std::string_view text);
// Whether two texts of the same length are equal when letter case is ignored.
bool EqualsIgnoringCaseSameLength(std::string_view a, std::string_view b);
// Whether the two texts are equal when letter case is ignored. Inline, so that the rules that
// look for one word at every identifier pay only a compare of lengths for the others.
inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && EqualsIgnoringCaseSameLength(a, b);
}
// The text without the bytes of code 0 to 32 at both ends.
std::string_view TrimControl(std::string_view text);
// The line with every tab replaced by four blanks.
std::string ExpandTabs(std::string_view line);
// How many bytes of the text are `byte`: the line feeds of a file, the tabs of a line.
std::size_t CountByte(std::string_view text, char byte);
