/*
 * Cuts text at a separator, glues pieces back together and narrows parsed integers; joining all of
 * Split's pieces with the same separator restores the text.
 */
#include "kelp/kelp_text.h"

#include "core/text_number.h"

namespace kelp_text {

std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        if (at == std::string_view::npos) break;
        pieces.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
    // The tail is added even when empty: "a,b," gives "a", "b" and "".
    pieces.emplace_back(text.substr(start));
    return pieces;
}

std::string Join(const std::vector<std::string>& pieces, size_t first, char separator) {
    std::string joined;
    for (size_t i = first; i < pieces.size(); ++i) {
        // Tested against `first`, not 0, so the result never gains a leading separator.
        if (i > first) joined += separator;
        joined += pieces[i];
    }
    return joined;
}

int32_t ToInt(std::string_view text) {
    return static_cast<int32_t>(TextToLong(text));
}

}  // namespace kelp_text
