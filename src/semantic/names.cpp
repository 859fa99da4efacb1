#include "semantic/names.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {
std::string_view withoutSigil(std::string_view name) {
    if (!name.empty()) {
        const char last = name.back();
        if (last == '%' || last == '#' || last == '!' || last == '$') name.remove_suffix(1);
    }
    return name;
}

// Lower-cases ASCII letters from `from` into `to` (the same length), eight bytes at a time: a
// byte is an upper-case letter when it is below 0x80, at least 'A' and not above 'Z', and then
// gains the 0x20 bit. Bytes from 0x80 up pass unchanged.
void foldInto(char* to, std::string_view from) {
    const char* p = from.data();
    std::size_t n = from.size();
    for (; n >= 8; n -= 8, p += 8, to += 8) {
        uint64_t x;
        std::memcpy(&x, p, 8);
        const uint64_t low = x & 0x7f7f7f7f7f7f7f7fULL;
        const uint64_t aboveZ = low + 0x2525252525252525ULL;  // 0x80 from 'Z' + 1 up
        const uint64_t fromA = low + 0x3f3f3f3f3f3f3f3fULL;   // 0x80 from 'A' up
        const uint64_t upper = ~x & (fromA ^ aboveZ) & 0x8080808080808080ULL;
        x |= upper >> 2;
        std::memcpy(to, &x, 8);
    }
    for (; n > 0; --n)
        *to++ = char(*p + ((unsigned char)(*p - 'A') < 26 ? 'a' - 'A' : 0)), ++p;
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
