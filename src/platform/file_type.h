// What a path names, as the file-type queries answer: the numbers the rest of knurl compares
// against.
#pragma once

inline constexpr int FILETYPE_NONE = 0;
inline constexpr int FILETYPE_FILE = 1;
inline constexpr int FILETYPE_DIR = 2;
