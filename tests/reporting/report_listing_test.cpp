// The machine formats' shared pieces: JSON strings written by hand byte for byte as the JSON
// library writes them, UTF-16 columns, and parts put out in the listing's order.
#include "reporting/report_listing.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

namespace {

std::string library(const std::string& text) {
    return nlohmann::ordered_json(text).dump(-1, ' ', false,
                                             nlohmann::ordered_json::error_handler_t::replace);
}

std::string byHand(const std::string& text) {
    std::string out;
    AppendJsonString(out, text);
    return out;
}

TEST(AppendJsonStringTest, WritesWhatTheJsonLibraryWrites) {
    const std::vector<std::string> cases = {
        "",
        "plain text",
        "quote \" backslash \\ slash /",
        std::string("\b\f\n\r\t\x01\x1f\x7f", 8),
        std::string("nul \0 inside", 12),
        "caf\xC3\xA9 \xF0\x9F\x98\x80 \xE2\x82\xAC",
        "lone \xE9 bytes \xFF\xFE",
        "cut short \xE2\x82",
        "\xF0\x9F\x98",
        "overlong \xC0\xAF \xE0\x80\xAF",
        "surrogate \xED\xA0\x80 past the end \xF4\x90\x80\x80",
        "continuation alone \x80\xBF",
        "lead then ASCII \xC3"
        "A \xE2\x82"
        "B",
    };
    for (const std::string& text : cases)
        EXPECT_EQ(byHand(text), library(text)) << text;
    // And random bytes, heavy in the high half.
    std::mt19937 random(25);
    for (int n = 0; n < 2000; ++n) {
        std::string text(random() % 12, ' ');
        for (char& c : text)
            c = static_cast<char>(random() % 3 == 0 ? random() % 128 : 128 + random() % 128);
        ASSERT_EQ(byHand(text), library(text)) << testing::PrintToString(text);
    }
}

TEST(Utf16UnitsTest, CountsUnitsOfValidCharactersAndOneForEachBadByte) {
    const struct {
        std::string line;
        std::size_t bytes;
        std::size_t units;
    } cases[] = {
        {"abc", 2, 2},
        {"\xC3\xA9x", 2, 1},          // é: 2 bytes, 1 unit
        {"\xF0\x9F\x98\x80x", 4, 2},  // an emoji: 4 bytes, a surrogate pair
        {"\xE9\xFFx", 2, 2},          // bytes that are not UTF-8: one unit each
        {"\xC3\xA9x", 1, 0},          // inside a character: at its start
        {"ab", 9, 2},                 // past the end: the line's width
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf16Units(c.line, c.bytes), c.units) << testing::PrintToString(c.line);
}

TEST(RankedPartsTest, PartsGoOutInRankOrderAsSoonAsTheirTurnComes) {
    RankedParts parts;
    std::vector<std::string> written;
    auto write = [&](std::string_view part) { written.emplace_back(part); };
    parts.add(1, "b", write);
    EXPECT_TRUE(written.empty()) << "rank 1 waits for rank 0";
    parts.add(0, "a", write);
    EXPECT_EQ(written, (std::vector<std::string>{"a", "b"}));
    parts.add(3, "d", write);
    parts.add(2, "", write);
    EXPECT_EQ(written, (std::vector<std::string>{"a", "b", "", "d"}));
    EXPECT_EQ(parts.written(), 4u);
}

}  // namespace
