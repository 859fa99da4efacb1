#include "kelp/kelp_text.h"

#include "shell/text_number.h"

namespace kelp_text {

std::string_view Trim(std::string_view text) {
    auto blank = [](char c) { return static_cast<unsigned char>(c) < 33; };
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        if (at == std::string_view::npos) break;
        pieces.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
    pieces.emplace_back(text.substr(start));
    return pieces;
}

std::string Join(const std::vector<std::string>& pieces, size_t first, char separator) {
    std::string joined;
    for (size_t i = first; i < pieces.size(); ++i) {
        if (i > first) joined += separator;
        joined += pieces[i];
    }
    return joined;
}

int32_t ToInt(std::string_view text) {
    return static_cast<int32_t>(TextToLong(text));
}

}  // namespace kelp_text
