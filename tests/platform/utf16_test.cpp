/*
 * Checks the conversions between UTF-8 and UTF-16, and the count of unfinished bytes at a text's
 * end, against tables of literal bytes. Well-formed text and unpaired surrogates must survive both
 * directions, while other malformed bytes turn into U+FFFD.
 */
#include "platform/utf16.h"

#include <gtest/gtest.h>

namespace {

struct RoundTrip {
    const char* name;
    std::string utf8;
    // A u"" literal cannot name a lone surrogate, so those rows list the code units: 0xD800 pairs
    // with the three bytes ED A0 80.
    std::u16string utf16;
};

// Valid text converts both ways and comes back unchanged.
const RoundTrip kRoundTrips[] = {
    {"empty", "", u""},
    {"ascii", "main.bmx", u"main.bmx"},
    {"two-byte", "\xCE\xB1\xCE\xB2.bmx", u"\u03B1\u03B2.bmx"},
    {"three-byte", "\xE6\xBC\xA2\xE5\xAD\x97", u"\u6F22\u5B57"},
    {"surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
    {"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    {"unpaired high surrogate", "a\xED\xA0\x80z", std::u16string{u'a', 0xD800, u'z'}},
    {"unpaired low surrogate", "\xED\xBF\xBF", std::u16string{0xDFFF}},
};

TEST(Utf16, ValidTextConvertsBothWays) {
    for (const RoundTrip& c : kRoundTrips) {
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.name;
        EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.name;
    }
}

TEST(Utf16, EveryByteThatStartsNoValidSequenceBecomesOneReplacement) {
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    };
    // Replacements are counted by byte, not by broken sequence: C0 AF gives two, and E6 BC at the
    // end gives two. The "z" after a lone E6 is kept.
    const Case cases[] = {
        {"Latin-1 byte", "caf\xE9", u"caf\uFFFD"},
        {"lone continuation", "\x80x", u"\uFFFDx"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong three-byte", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"cut short at the end", "a\xE6\xBC", u"a\uFFFD\uFFFD"},
        {"cut short by ASCII", "\xE6z", u"\uFFFDz"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.name;
}

TEST(Utf16, IncompleteTailCountsOnlyAnUnfinishedLastSequence) {
    struct Case {
        std::string text;
        std::size_t tail;
    };
    // The tail is the number of bytes already there, not the number still due: F0 9F 98 gives 3,
    // and with 80 added the sequence is whole and gives 0. FF can start no sequence, so it gives
    // 0.
    const Case cases[] = {
        {"", 0},
        {"abc", 0},
        {"\xCE", 1},
        {"a\xE6\xBC", 2},
        {"\xF0\x9F\x98", 3},
        {"\xF0\x9F\x98\x80", 0},
        {"\xE6\xBC\xA2", 0},
        {"\x80\x80", 0},  // continuations with no lead in reach wait for nothing
        {"\xFF", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IncompleteUtf8Tail(c.text), c.tail) << testing::PrintToString(c.text);
}

}  // namespace
