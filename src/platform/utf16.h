// Conversion between knurl's UTF-8 byte strings and the UTF-16 text of the Windows API. Every
// name the system hands out survives the trip to UTF-8 and back: an unpaired surrogate (which a
// Windows file name may hold) is written as the three-byte form of its code unit, and read back
// as that code unit. A byte that starts no valid sequence becomes U+FFFD.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// The length of the well-formed UTF-8 sequence at the start of `text` (no overlong forms, no
// surrogates, nothing past U+10FFFF), or 0 when there is none.
std::size_t Utf8SequenceLength(std::string_view text);

// How many bytes at the end of the text start a sequence that the next bytes would finish (0 to
// 3), so that text written in pieces can be converted without splitting a character.
std::size_t IncompleteUtf8Tail(std::string_view text);
