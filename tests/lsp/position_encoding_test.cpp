#include "lsp/position_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "é" is 2 bytes and 1 UTF-16 unit, "€" 3 bytes and 1 unit, "😀" 4 bytes and 2 units.
struct Case {
    const char* line;
    std::size_t byte;
    std::size_t utf16;
};
const Case kColumns[] = {
    {"Local a:Int", 6, 6},
    {"a\xC3\xA9"
     "b",
     3, 2},  // after "aé"
    {"\xE2\x82\xAC"
     "x",
     3, 1},  // after "€"
    {"\xF0\x9F\x98\x80"
     "x",
     4, 2},  // after "😀"
    {"\xF0\x9F\x98\x80"
     "x",
     5, 3},                                            // after "😀x"
    {"x\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 10, 5},  // the whole line
    {"a\xE9"
     "b",
     2, 2},                  // Latin-1 "é": not UTF-8, counted in bytes
    {"\xC0\xAF", 1, 1},      // an overlong form is not UTF-8 either
    {"\xED\xA0\x80", 2, 2},  // nor an encoded surrogate
};

TEST(PositionEncoding, ColumnsCountUtf16UnitsOrBytes) {
    for (const Case& c : kColumns) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ColumnOfByte(c.line, c.byte, PositionEncoding::Utf16), c.utf16);
        EXPECT_EQ(ByteOfColumn(c.line, c.utf16, PositionEncoding::Utf16), c.byte);
        EXPECT_EQ(ColumnOfByte(c.line, c.byte, PositionEncoding::Utf8), c.byte);
        EXPECT_EQ(ByteOfColumn(c.line, c.byte, PositionEncoding::Utf8), c.byte);
    }
}

TEST(PositionEncoding, PositionsInsideOrPastACharacter) {
    const std::string line =
        "a\xF0\x9F\x98\x80"
        "b";  // a 😀 b
    // A byte inside the emoji counts as its start; a unit between its surrogates as its end.
    EXPECT_EQ(ColumnOfByte(line, 3, PositionEncoding::Utf16), 1u);
    EXPECT_EQ(ByteOfColumn(line, 2, PositionEncoding::Utf16), 5u);
    // Past the end: the line's width and length.
    EXPECT_EQ(ColumnOfByte(line, 99, PositionEncoding::Utf16), 4u);
    EXPECT_EQ(ByteOfColumn(line, 99, PositionEncoding::Utf16), line.size());
    EXPECT_EQ(ByteOfColumn(line, 99, PositionEncoding::Utf8), line.size());
}

TEST(PositionEncoding, NamesAndValidity) {
    EXPECT_EQ(PositionEncodingFromName("utf-8"), PositionEncoding::Utf8);
    EXPECT_EQ(PositionEncodingFromName("utf-16"), PositionEncoding::Utf16);
    EXPECT_EQ(PositionEncodingFromName("utf-32"), std::nullopt);
    EXPECT_EQ(PositionEncodingName(PositionEncoding::Utf16), "utf-16");
    EXPECT_TRUE(IsValidUtf8("plain \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"));
    EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));  // past U+10FFFF
    EXPECT_FALSE(IsValidUtf8("\xE2\x82"));          // cut short
}

}  // namespace
