// Whole-text wildcard matching for the collector's ignore patterns: "?" is any one character,
// "*" any run (empty included, crossing "/"), a back slash makes the next pattern character
// literal, every other character matches only itself. Letter case matters; no character classes.
#pragma once

#include <string_view>

// True when the whole text matches the whole pattern. An empty text matches only an empty pattern
// and an empty pattern only an empty text, so "*" does not match "". A back slash that ends the
// pattern matches a back slash.
bool WildcardMatch(std::string_view text, std::string_view pattern);
