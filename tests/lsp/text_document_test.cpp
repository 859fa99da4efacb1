/*
 * Checks how a TextDocument splits its text into lines, converts between byte offsets and line and
 * character positions, and applies changes from a client. The conversions are tested with in-range
 * and out-of-range values, and with characters whose UTF-8 and UTF-16 widths differ. Changes go
 * through replay, which keeps one document for a whole list of steps and compares the full text
 * after each.
 */
#include "lsp/text_document.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The URI, path and version 1 are fixed, as these tests vary only the text.
TextDocument document(const std::string& text) {
    return TextDocument("file:///x.bmx", "/x.bmx", text, 1);
}

// "\r\n" counts as one line end and a lone "\r" as one too, which makes four lines here. What
// follows the last line end is a line even when empty, so "a\n" has two lines and "" has one.
// Asking for a line past the last gives "".
TEST(TextDocument, LinesEndAtEveryKindOfLineEnd) {
    const TextDocument doc = document("one\ntwo\r\nthree\rfour");
    ASSERT_EQ(doc.lineCount(), 4u);
    EXPECT_EQ(doc.lineText(0), "one");
    EXPECT_EQ(doc.lineText(1), "two");
    EXPECT_EQ(doc.lineText(2), "three");
    EXPECT_EQ(doc.lineText(3), "four");
    EXPECT_EQ(doc.lineText(4), "");
    EXPECT_EQ(document("").lineCount(), 1u);
    EXPECT_EQ(document("a\n").lineCount(), 2u);
}

TEST(TextDocument, OffsetsAndPositionsAreClampedToTheText) {
    const TextDocument doc = document("ab\r\ncd\n");
    struct Case {
        std::size_t line, character, offset;
    };
    const Case cases[] = {
        {0, 0, 0}, {0, 2, 2}, {0, 9, 2},              // past the line's end: before its "\r\n"
        {1, 1, 5}, {2, 0, 7}, {2, 5, 7}, {40, 3, 7},  // past the last line: the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.line) + ":" + std::to_string(c.character));
        EXPECT_EQ(doc.offsetAt({c.line, c.character}, PositionEncoding::Utf16), c.offset);
    }
    const LspPosition end = doc.positionAt(1000, PositionEncoding::Utf16);
    EXPECT_EQ(end.line, 2u);
    EXPECT_EQ(end.character, 0u);
    const LspPosition inLineEnd = doc.positionAt(3, PositionEncoding::Utf16);  // between \r and \n
    EXPECT_EQ(inLineEnd.line, 0u);
    EXPECT_EQ(inLineEnd.character, 2u);
}

// Each step is one change as a client sends it; the text after every step is checked.
struct Step {
    // Without a range the change replaces the whole text.
    std::optional<LspRange> range;
    const char* text;
    const char* expected;
};

// The steps share one document, so the range in each step refers to the text left by the step
// before; reordering them changes what they mean.
void replay(const char* initial, PositionEncoding encoding, const std::vector<Step>& steps) {
    TextDocument doc = document(initial);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.expected);
        doc.applyChange(step.range, step.text, encoding);
        EXPECT_EQ(doc.text(), step.expected);
    }
}

TEST(TextDocument, IncrementalChanges) {
    replay("Local a\nPrint a\n", PositionEncoding::Utf16,
           {
               {LspRange{{0, 7}, {0, 7}}, ":Int", "Local a:Int\nPrint a\n"},         // insert
               {LspRange{{1, 0}, {1, 5}}, "DebugLog", "Local a:Int\nDebugLog a\n"},  // replace
               {LspRange{{0, 11}, {1, 0}}, " ", "Local a:Int DebugLog a\n"},         // join lines
               {LspRange{{0, 11}, {0, 99}}, "", "Local a:Int\n"},          // past line end
               {LspRange{{5, 0}, {9, 0}}, "End\n", "Local a:Int\nEnd\n"},  // past the end
               {LspRange{{1, 3}, {0, 0}}, "X", "Local a:Int\nEndX\n"},  // an end before the start
               {std::nullopt, "whole\n", "whole\n"},                    // full text
           });
}

TEST(TextDocument, IncrementalChangesAroundMultiByteCharacters) {
    // "€" is one UTF-16 unit and three bytes, "😀" two units and four bytes.
    replay("s = \"\xE2\x82\xAC\xF0\x9F\x98\x80\"\n", PositionEncoding::Utf16,
           {
               {LspRange{{0, 6}, {0, 8}}, "x",
                "s = \"\xE2\x82\xAC"
                "x\"\n"},                                      // replace 😀
               {LspRange{{0, 5}, {0, 6}}, "", "s = \"x\"\n"},  // delete €
           });
    // The same replacement with columns in bytes: "€" fills columns 5 to 7, so the emoji is the
    // range 8 to 12 instead of 6 to 8.
    replay("s = \"\xE2\x82\xAC\xF0\x9F\x98\x80\"\n", PositionEncoding::Utf8,
           {
               {LspRange{{0, 8}, {0, 12}}, "x",
                "s = \"\xE2\x82\xAC"
                "x\"\n"},
           });
}

TEST(TextDocument, PositionsOfMultiByteText) {
    const TextDocument doc = document("a\n\xC3\xA9\xF0\x9F\x98\x80z\n");
    // The z is at byte 8, and its line starts at byte 2. The characters before it take 2 + 4 = 6
    // bytes, but 1 + 2 = 3 UTF-16 units.
    const std::size_t z = doc.text().find('z');
    EXPECT_EQ(doc.positionAt(z, PositionEncoding::Utf16).character, 3u);
    EXPECT_EQ(doc.positionAt(z, PositionEncoding::Utf8).character, 6u);
    EXPECT_EQ(doc.offsetAt({1, 3}, PositionEncoding::Utf16), z);
    EXPECT_EQ(doc.offsetAt({1, 6}, PositionEncoding::Utf8), z);
}

}  // namespace
