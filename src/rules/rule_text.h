// Text helpers the rules share: lines shown with tabs as four blanks, and ASCII-only letter case
// (bytes 128-255 have no case: with one byte per character they may be parts of UTF-8 letters).
#pragma once

#include <string>
#include <string_view>

// The line with every tab replaced by four blanks.
std::string ExpandTabs(std::string_view line);
// The width of the first `count` characters of the line once tabs are expanded.
int ExpandedWidth(std::string_view line, int count);
// The width of the whole line once tabs are expanded, without building that line.
int ExpandedLength(std::string_view line);

char AsciiLower(char c);
// Whether `text` equals `lower` (given in lower case), ignoring the letter case of `text`.
bool EqualsIgnoringCase(std::string_view text, std::string_view lower);
// The first-letter test of the naming rules: the first character that is not "_" is an
// upper-case letter.
bool StartsUpperCase(std::string_view name);
