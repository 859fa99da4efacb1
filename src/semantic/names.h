// Names as the compiler compares them: letter case ignored and a type sigil (% # ! $) not part of
// the name. A NameKey is the folded form a scope files a declaration under.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// `name` without a trailing sigil, folded to lower case ("Count%" and "count" give "count").
std::string NameKey(std::string_view name);

// NameKey into `out`, whose room is reused: for lookups made once per identifier.
void FoldName(std::string& out, std::string_view name);

// NameKey of `name` written into `out`, which must have room for name.size() + 8 bytes (it is
// written eight bytes at a time), with its length and its HashKey, made in one pass.
struct FoldedKey {
    std::size_t length;
    uint32_t hash;
};
FoldedKey FoldKeyInto(char* out, std::string_view name);

// A hash of a key, eight bytes at a time: what a file's table of keys files it under.
uint32_t HashKey(std::string_view key);

// Whether `a` and `b` (both keys) differ by exactly one inserted, removed, replaced or swapped
// neighbouring character; equal names are not one edit apart.
bool OneEditApart(std::string_view a, std::string_view b);
