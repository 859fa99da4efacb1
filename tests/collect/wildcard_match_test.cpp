/*
 * Pins the rules of the wildcard matcher through tables of text, pattern and expected answer. The
 * pattern has to cover the whole text and letter case counts; "?" stands for one character, "*"
 * for any run of them, and a back slash makes the next character literal. The later tests apply
 * these rules to full paths and to a pattern that is costly to match carelessly.
 */
#include "collect/wildcard_match.h"

#include <gtest/gtest.h>

namespace {

struct MatchCase {
    const char* text;
    const char* pattern;
    bool matches;
};

}  // namespace

TEST(WildcardMatch, TwoCharacterText) {
    const MatchCase cases[] = {
        {"ab", "a?", true},  {"ab", "*b", true},  {"ab", "a*", true},  {"ab", "*", true},
        {"ab", "??", true},  {"ab", "ab", true},  {"ab", "a", false},  {"ab", "abc", false},
        {"ab", "?", false},  {"ab", "b*", false}, {"ab", "***", true}, {"ab", "a**b", true},
        {"ab", "AB", false},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(WildcardMatch(c.text, c.pattern), c.matches) << c.text << " ~ " << c.pattern;
}

TEST(WildcardMatch, EmptySides) {
    // An empty text is a special case: it matches the empty pattern but not "*", although a star
    // may stand for nothing inside a longer text, as in "ab" with "a**b".
    EXPECT_TRUE(WildcardMatch("", ""));
    EXPECT_FALSE(WildcardMatch("", "*"));
    EXPECT_FALSE(WildcardMatch("", "?"));
    EXPECT_FALSE(WildcardMatch("a", ""));
}

TEST(WildcardMatch, EscapesAndLiterals) {
    // Back slashes are doubled for C++, so "a\\*" is the three-character pattern a\* and accepts
    // the text "a*" but not "ab".
    const MatchCase cases[] = {
        {"a*", "a\\*", true},
        {"ab", "a\\*", false},
        {"a?", "a\\?", true},
        {"ab", "a\\?", false},
        {"a\\b", "a\\\\b", true},
        {"ab", "\\a\\b", true},  // an escaped ordinary character is that character
        {"a\\", "a\\", true},    // a back slash ending the pattern matches itself
        {"ab", "a\\", false},
        {"[a]", "[a]", true},  // no character classes
        {"a", "[a]", false},
        {"x.bmx", "?.bmx", true},
        {"xbmx", "x.bmx", false},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(WildcardMatch(c.text, c.pattern), c.matches) << c.text << " ~ " << c.pattern;
}

TEST(WildcardMatch, IgnorePatternsAgainstFullPaths) {
    const MatchCase cases[] = {
        {"C:/p/tests/x.bmx", "*/tests/*", true},
        {"C:/p/Tests/x.bmx", "*/tests/*", false},
        {"C:/p/tests.bmx", "*/tests/*", false},
        {"C:/proj/test/a.bmx", "*/test/*", true},
        {"C:/test/x/y/z.bmx", "*/test/*", true},  // "*" crosses "/"
        {"/home/me/test/", "*/test/*", true},
        {"/home/me/latest/a.bmx", "*/test/*", false},
        {"/m/examples/deep/e.bmx", "*/examples/*", true},
        {"C:/proj/Copy of main.bmx", "*/Copy of*", true},
        {"C:/proj/copy of main.bmx", "*/Copy of*", false},
        {"C:/Copy of/x.bmx", "*/Copy of*", true},
        {"/a/test/b/test/c", "*/test/*/test/*", true},
        {"/a/test/b/tes/c", "*/test/*/test/*", false},
        // "*words*" at the very ends of the text, and with a wildcard or an escape inside.
        {"/tests/", "*/tests/*", true},
        {"/test", "*/test/*", false},
        {"/a?b/", "*/a?b/*", true},
        {"/axb/", "*/a\\?b/*", false},
        {"/a?b/", "*/a\\?b/*", true},
        {"/a*b", "*a\\**", true},
        {"/ab", "*a\\**", false},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(WildcardMatch(c.text, c.pattern), c.matches) << c.text << " ~ " << c.pattern;
}

TEST(WildcardMatch, ManyStarsStayFast) {
    // A greedy scan must not retry every split: this would take forever with naive backtracking.
    std::string text(2000, 'a');
    // The pattern asks for 40 letters "a" in order and then a "b". The text has no "b", so a
    // matcher that retries every placement of the stars would go through all of them before giving
    // up.
    std::string pattern;
    for (int i = 0; i < 40; ++i)
        pattern += "*a";
    pattern += "*b";
    EXPECT_FALSE(WildcardMatch(text, pattern));
    // With the "b" added a match exists: the first 40 stars can stand for nothing and the last one
    // for the remaining 1960 letters.
    EXPECT_TRUE(WildcardMatch(text + "b", pattern));
}
