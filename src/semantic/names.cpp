#include "semantic/names.h"

#include <cstddef>

namespace {
std::string_view withoutSigil(std::string_view name) {
    if (!name.empty()) {
        const char last = name.back();
        if (last == '%' || last == '#' || last == '!' || last == '$') name.remove_suffix(1);
    }
    return name;
}

// Lower-cases ASCII letters from `from` into `to` (the same length).
void foldInto(char* to, std::string_view from) {
    for (const char c : from)
        *to++ = char(c + ((unsigned char)(c - 'A') < 26 ? 'a' - 'A' : 0));
}
}  // namespace

void FoldName(std::string& out, std::string_view name) {
    name = withoutSigil(name);
    out.resize(name.size());
    foldInto(out.data(), name);
}

std::string NameKey(std::string_view name) {
    name = withoutSigil(name);
    std::string key(name.size(), '\0');
    foldInto(key.data(), name);
    return key;
}

bool OneEditApart(std::string_view a, std::string_view b) {
    if (a.size() < b.size()) std::swap(a, b);
    if (a.size() - b.size() > 1) return false;
    std::size_t i = 0;
    while (i < b.size() && a[i] == b[i])
        ++i;
    if (a.size() == b.size()) {
        if (i == a.size()) return false;
        // One replaced character, or two neighbours swapped.
        if (a.substr(i + 1) == b.substr(i + 1)) return true;
        return i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i] &&
               a.substr(i + 2) == b.substr(i + 2);
    }
    // One character more in `a`, at position i.
    return a.substr(i + 1) == b.substr(i);
}
