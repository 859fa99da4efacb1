/*
 * Handles ASCII letter case, trimming, tabs and byte counts without regard to the locale. The two
 * one-character functions hold the case rule, and the whole-text case functions apply it byte by
 * byte. TrimControl alone returns a view, which lasts no longer than the caller's text.
 */
#include "core/ascii_text.h"

#include <algorithm>

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

std::string AsciiLowered(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), AsciiLower);
    return lower;
}

bool EqualsIgnoringCaseSameLength(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, {}, AsciiLower, AsciiLower);
}

std::string_view TrimControl(std::string_view text) {
    // The cast keeps bytes 128-255 above 32 where char is signed; otherwise parts of UTF-8 letters
    // would be trimmed.
    auto control = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && control(text[begin]))
        ++begin;
    while (end > begin && control(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::string ExpandTabs(std::string_view line) {
    std::string expanded;
    // A tab already counts as one byte, so each adds three: "a\tb" needs 3 + 3 = 6.
    expanded.reserve(line.size() + 3 * CountByte(line, '\t'));
    for (std::size_t tab = line.find('\t'); tab != std::string_view::npos; tab = line.find('\t')) {
        expanded.append(line.substr(0, tab));
        expanded.append(4, ' ');
        line.remove_prefix(tab + 1);
    }
    expanded.append(line);
    return expanded;
}

std::size_t CountByte(std::string_view text, char byte) {
    // Counted in chunks of at most 255 bytes into a byte-wide tally, which the compiler turns
    // into a compare and a subtract per 16 or 32 bytes; std::count's loop runs byte by byte.
    std::size_t count = 0;
    while (!text.empty()) {
        // 255 is the most an unsigned char holds, so a chunk of nothing but matches still fits the
        // tally.
        const std::size_t chunk = std::min<std::size_t>(text.size(), 255);
        unsigned char tally = 0;
        for (std::size_t i = 0; i < chunk; ++i)
            tally += static_cast<unsigned char>(text[i] == byte);
        count += tally;
        text.remove_prefix(chunk);
    }
    return count;
}
