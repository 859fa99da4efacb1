// Names as the compiler compares them: letter case ignored and a type sigil (% # ! $) not part of
// the name. A NameKey is the folded form a scope files a declaration under.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// `name` without a trailing sigil, folded to lower case ("Count%" and "count" give "count").
std::string NameKey(std::string_view name);

// NameKey into `out`, whose room is reused: for lookups made once per identifier.
void FoldName(std::string& out, std::string_view name);

// NameKey of `name` written into `out`, which must have room for name.size() + 8 bytes (it is
// written eight bytes at a time, and zeros follow it up to a multiple of eight), with its length
// and its HashKey, made in one pass. Inline: it
// runs for every identifier of a file.
struct FoldedKey {
    std::size_t length;
    uint32_t hash;
};

namespace key_fold {
inline std::string_view withoutSigil(std::string_view name) {
    if (!name.empty()) {
        const char last = name.back();
        if (last == '%' || last == '#' || last == '!' || last == '$') name.remove_suffix(1);
    }
    return name;
}

// One step of the key hash: a word of up to eight bytes of the key, the last one zero-padded.
inline uint64_t mixWord(uint64_t hash, uint64_t word) {
    hash = (hash ^ word) * 0x9E3779B97F4A7C15ULL;
    return hash ^ (hash >> 29);
}

inline uint32_t finish(uint64_t hash) {
    return uint32_t(hash ^ (hash >> 32));
}

// The last 1 to 7 bytes of a key as a word, byte i at bits 8i, the rest zero; reads only those
// bytes (two overlapping reads of four, or three single bytes).
inline uint64_t tailWord(const char* p, std::size_t n) {
    const auto byte = [p](std::size_t i) { return uint64_t(uint8_t(p[i])) << (8 * i); };
    if (n < 4) return byte(0) | byte(n / 2) | byte(n - 1);
    uint32_t head;
    uint32_t last;
    std::memcpy(&head, p, 4);
    std::memcpy(&last, p + n - 4, 4);
    if constexpr (std::endian::native == std::endian::little)
        return uint64_t(head) | (uint64_t(last) << (8 * (n - 4)));
    uint64_t word = 0;
    for (std::size_t i = 0; i < n; ++i)
        word |= byte(i);
    return word;
}

// The upper-case letter bits of eight bytes: 0x20 in each byte from 'A' to 'Z'.
inline uint64_t upperBits(uint64_t x) {
    const uint64_t low = x & 0x7f7f7f7f7f7f7f7fULL;
    const uint64_t aboveZ = low + 0x2525252525252525ULL;  // 0x80 from 'Z' + 1 up
    const uint64_t fromA = low + 0x3f3f3f3f3f3f3f3fULL;   // 0x80 from 'A' up
    return (~x & (fromA ^ aboveZ) & 0x8080808080808080ULL) >> 2;
}

}  // namespace key_fold

[[gnu::always_inline]] inline FoldedKey FoldKeyInto(char* out, std::string_view name) {
    using namespace key_fold;
    name = withoutSigil(name);
    const char* p = name.data();
    std::size_t n = name.size();
    uint64_t hash = n;
    for (; n >= 8; n -= 8, p += 8, out += 8) {
        uint64_t x;
        std::memcpy(&x, p, 8);
        x |= upperBits(x);
        std::memcpy(out, &x, 8);
        hash = mixWord(hash, x);
    }
    if (n > 0) {
        uint64_t x = tailWord(p, n);
        x |= upperBits(x);
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(out, &x, 8);
        } else {
            for (std::size_t i = 0; i < 8; ++i)
                out[i] = char(x >> (8 * i));
        }
        hash = mixWord(hash, x);
    }
    return {name.size(), finish(hash)};
}

// Whether NameKey(a) == NameKey(b), found without making either key.
bool SameKey(std::string_view a, std::string_view b);

// A hash of a key, eight bytes at a time: what a file's table of keys files it under.
uint32_t HashKey(std::string_view key);

// Whether `a` and `b` (both keys) differ by exactly one inserted, removed, replaced or swapped
// neighbouring character; equal names are not one edit apart.
bool OneEditApart(std::string_view a, std::string_view b);
