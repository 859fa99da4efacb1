#include "rules/rule_text.h"

#include <algorithm>

std::string ExpandTabs(std::string_view line) {
    std::string expanded;
    expanded.reserve(line.size());
    for (const char c : line) {
        if (c == '\t')
            expanded.append(4, ' ');
        else
            expanded.push_back(c);
    }
    return expanded;
}

int ExpandedWidth(std::string_view line, int count) {
    return ExpandedLength(line.substr(0, size_t(std::clamp(count, 0, int(line.size())))));
}

int ExpandedLength(std::string_view line) {
    return int(line.size()) + 3 * int(std::count(line.begin(), line.end(), '\t'));
}

bool StartsUpperCase(std::string_view name) {
    const size_t first = name.find_first_not_of('_');
    return first != std::string_view::npos && name[first] >= 'A' && name[first] <= 'Z';
}
