#include "semantic/names.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {
using namespace key_fold;

// Lower-cases ASCII letters from `from` into `to` (the same length), eight bytes at a time: a
// byte is an upper-case letter when it is below 0x80, at least 'A' and not above 'Z', and then
// gains the 0x20 bit. Bytes from 0x80 up pass unchanged.
void foldInto(char* to, std::string_view from) {
    const char* p = from.data();
    std::size_t n = from.size();
    for (; n >= 8; n -= 8, p += 8, to += 8) {
        uint64_t x;
        std::memcpy(&x, p, 8);
        x |= upperBits(x);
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

uint32_t HashKey(std::string_view key) {
    const char* p = key.data();
    std::size_t n = key.size();
    uint64_t hash = n;
    for (; n >= 8; n -= 8, p += 8) {
        uint64_t x;
        std::memcpy(&x, p, 8);
        hash = mixWord(hash, x);
    }
    if (n > 0) hash = mixWord(hash, tailWord(p, n));
    return finish(hash);
}

std::string NameKey(std::string_view name) {
    name = withoutSigil(name);
    std::string key(name.size(), '\0');
    foldInto(key.data(), name);
    return key;
}

bool SameKey(std::string_view a, std::string_view b) {
    a = withoutSigil(a);
    b = withoutSigil(b);
    if (a.size() != b.size()) return false;
    const auto fold = [](char c) {
        return char(c + ((unsigned char)(c - 'A') < 26 ? 'a' - 'A' : 0));
    };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && fold(a[i]) != fold(b[i])) return false;
    return true;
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
