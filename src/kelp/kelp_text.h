// Small text helpers shared by the kelp units: splitting, joining and the 32-bit integer form.
// (Trimming and letter case come from shell/ascii_text.h.)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelp_text {

// The pieces between every `separator`; an empty text gives one empty piece.
std::vector<std::string> Split(std::string_view text, char separator);

// The pieces from `first` on, joined with `separator`.
std::string Join(const std::vector<std::string>& pieces, size_t first, char separator);

// The kelp text-to-integer conversion kept to 32 bits, wrapping like a 32-bit integer.
int32_t ToInt(std::string_view text);

}  // namespace kelp_text
