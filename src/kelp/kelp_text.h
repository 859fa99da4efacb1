// Small text helpers shared by the kelp units: trimming, ASCII lower case, splitting and joining.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelp_text {

// Without the bytes of code 0 to 32 at both ends (bytes 128 to 255 are kept).
std::string_view Trim(std::string_view text);

// A-Z lowered; every other byte unchanged.
std::string Lower(std::string_view text);

// The pieces between every `separator`; an empty text gives one empty piece.
std::vector<std::string> Split(std::string_view text, char separator);

// The pieces from `first` on, joined with `separator`.
std::string Join(const std::vector<std::string>& pieces, size_t first, char separator);

// The kelp text-to-integer conversion kept to 32 bits, wrapping like a 32-bit integer.
int32_t ToInt(std::string_view text);

}  // namespace kelp_text
