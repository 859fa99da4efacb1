// Text-to-number conversion shared by options, registry fields, rule parameters and kelp values:
// leading white space skipped, an optional sign, then "%" binary, "$" hex or decimal digits up to
// the first other character; no digits give 0. Callers narrow the result to their own width.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The integer value, wrapping modulo 2^64 (so narrowing keeps the low bits, as a fixed-width
// integer would).
int64_t TextToLong(std::string_view text);

// The same reading without wrapping: none when the number lies outside the 64-bit range.
std::optional<int64_t> TextToLongExact(std::string_view text);

// The decimal value of the longest leading number ("12abc" gives 12, "" gives 0).
double TextToDouble(std::string_view text);
