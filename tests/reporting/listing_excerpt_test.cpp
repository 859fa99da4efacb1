// What the listing shows of an offense, made from its line and byte range in the form its rule
// chose.
#include "reporting/listing_excerpt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/offense.h"

namespace {

Offense offenseOn(std::string line, int byteColumn, int byteLength, Shown shown) {
    Offense offense(nullptr, "test/rule", Severity::Convention, "m",
                    Location{1, byteColumn, byteLength, shown});
    offense.sourceLine = std::move(line);
    return offense;
}

TEST(ListingExcerptTest, EachFormOfTheLineFromItsByteRange) {
    struct Case {
        const char* name;
        std::string line;
        int byteColumn, byteLength;
        Shown shown;
        int column, length;
        std::string text;
    };
    // In the expanded form a tab is four columns wherever it stands: in "\ta,b" it takes columns 1
    // to 4, "a" is 5 and the comma, byte 3, is 6. Past the end of "\tab", byte 4 is column 7 and
    // byte 5 column 8. The stored forms keep byte columns. StoredLine also keeps a length that
    // runs past the text, while StoredLineToEnd cuts it: 20 becomes the 9 bytes of the line.
    const Case cases[] = {
        {"expanded: a tab before the range is four columns", "\ta,b", 3, 1, Shown::ExpandedLine, 6,
         1, "    a,b"},
        {"expanded: a tab inside the range is four carets", "a\tb", 2, 1, Shown::ExpandedLine, 2, 4,
         "a    b"},
        {"expanded: the carriage return is no part of the line", "x = 1 \r", 6, 1,
         Shown::ExpandedLine, 6, 1, "x = 1 "},
        {"expanded: past the line's end a byte is a column", "\tab", 5, 2, Shown::ExpandedLine, 8,
         2, "    ab"},
        {"expanded: no line, no excerpt", "", 3, 1, Shown::ExpandedLine, 3, 1, ""},
        {"stored: tabs kept, the byte column", "\tField  m_x", 2, 10, Shown::StoredLine, 2, 10,
         "\tField  m_x"},
        {"stored: an empty range marks nothing", "\tCatch e", 2, 0, Shown::StoredLine, 2, 0,
         "\tCatch e"},
        {"stored: the carriage return is no part of the line", "a$ = \"b\r", 6, 3,
         Shown::StoredLine, 6, 3, "a$ = \"b"},
        {"to the end: what follows the range is left out", "\tconst  low = 1, b = 2", 9, 3,
         Shown::StoredLineToEnd, 9, 3, "\tconst  low"},
        {"to the end: a range past the line marks what the line holds", "Throw \"ab", 1, 20,
         Shown::StoredLineToEnd, 1, 9, "Throw \"ab"},
        {"no line: the byte column alone", "\tElse", 2, 0, Shown::NoLine, 2, 0, ""},
    };
    for (const Case& c : cases) {
        const Offense offense = offenseOn(c.line, c.byteColumn, c.byteLength, c.shown);
        // A new object for each case, so no case can profit from a line expanded earlier.
        ListingExcerpts excerpts;
        const ListingExcerpt shown = excerpts.of(offense);
        EXPECT_EQ(shown.column, c.column) << c.name;
        EXPECT_EQ(shown.length, c.length) << c.name;
        EXPECT_EQ(shown.text, c.text) << c.name;
    }
}

TEST(ListingExcerptTest, OffensesOfDifferentLinesOfOneLengthEachShowTheirOwn) {
    // Lines of the same size one after another, and a line two offenses share: each offense
    // shows its own line, expanded once however many offenses it has.
    std::vector<Offense> offenses;
    // This line and the next are both four bytes long, so telling lines apart by size alone would
    // show the wrong one.
    offenses.push_back(offenseOn("\tx,y", 3, 1, Shown::ExpandedLine));
    offenses.push_back(offenseOn("a,\tb", 2, 1, Shown::ExpandedLine));
    Offense shared = offenseOn("\t\tp,q,r", 4, 1, Shown::ExpandedLine);
    offenses.push_back(shared);
    // Both ends of the range move to the second comma, byte 6. Two tabs take eight columns, so
    // bytes 4 and 6 appear at columns 10 and 12.
    shared.byteColumn = 6;
    shared.byteEndColumn = 7;
    offenses.push_back(shared);
    offenses.push_back(offenseOn("\tx,y", 3, 1, Shown::ExpandedLine));
    // Confirms that the copies still hold one stored line between them; otherwise the shared case
    // would not be tested.
    ASSERT_TRUE(offenses[2].sourceLine.sharesWith(offenses[3].sourceLine));
    struct Expected {
        int column;
        std::string text;
    };
    const Expected expected[] = {
        {6, "    x,y"},        {2, "a,    b"}, {10, "        p,q,r"},
        {12, "        p,q,r"}, {6, "    x,y"},
    };
    // One object serves all the offenses here, so anything it keeps from one line is still there
    // when the next arrives.
    ListingExcerpts excerpts;
    for (std::size_t i = 0; i < offenses.size(); ++i) {
        const ListingExcerpt shown = excerpts.of(offenses[i]);
        EXPECT_EQ(shown.column, expected[i].column) << i;
        EXPECT_EQ(shown.text, expected[i].text) << i;
    }
}

}  // namespace
