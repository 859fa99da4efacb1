#include "collect/wildcard_match.h"

namespace {

// Whether the pattern element at p (a literal, "?" or an escaped character) matches c; sets width
// to the number of pattern characters the element spans.
bool elementMatches(std::string_view pattern, std::size_t p, char c, std::size_t& width) {
    if (pattern[p] == '\\' && p + 1 < pattern.size()) {
        width = 2;
        return pattern[p + 1] == c;
    }
    width = 1;
    return pattern[p] == '?' || pattern[p] == c;
}

}  // namespace

bool WildcardMatch(std::string_view text, std::string_view pattern) {
    if (text.empty() || pattern.empty()) return text.empty() && pattern.empty();
    // "*words*" with no other wildcard or escape, as the built-in patterns are, is a search; every
    // file of a walk is matched against each of them.
    if (pattern.size() > 2 && pattern.front() == '*' && pattern.back() == '*') {
        const std::string_view inner = pattern.substr(1, pattern.size() - 2);
        if (inner.find_first_of("*?\\") == std::string_view::npos)
            return text.find(inner) != std::string_view::npos;
    }

    // Greedy scan with one resume point: the most recent "*" only ever needs to swallow one more
    // character, because any earlier "*" could have absorbed the same text.
    std::size_t t = 0;
    std::size_t p = 0;
    std::size_t afterStar = std::string_view::npos;
    std::size_t starText = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            while (p < pattern.size() && pattern[p] == '*')
                ++p;
            afterStar = p;
            starText = t;
            continue;
        }
        std::size_t width = 0;
        if (p < pattern.size() && elementMatches(pattern, p, text[t], width)) {
            ++t;
            p += width;
            continue;
        }
        if (afterStar == std::string_view::npos) return false;
        p = afterStar;
        t = ++starText;
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}
