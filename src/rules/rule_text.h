// Text helpers the rules share: lines shown with tabs as four blanks, and the naming rules'
// first-letter test.
#pragma once

#include <string>
#include <string_view>

#include "core/ascii_text.h"  // letter case, for the rules that compare words

// The line with every tab replaced by four blanks.
std::string ExpandTabs(std::string_view line);
// The width of the first `count` characters of the line once tabs are expanded.
int ExpandedWidth(std::string_view line, int count);
// The width of the whole line once tabs are expanded, without building that line.
int ExpandedLength(std::string_view line);

// The first-letter test of the naming rules: the first character that is not "_" is an
// upper-case letter.
bool StartsUpperCase(std::string_view name);
