/*
 * Checks the functions that compute edits to a source text: those that add a directive to silence
 * a rule, and those that turn one text into another with small replacements. Each edit is a byte
 * offset, a length and a replacement, all relative to the text before the edit. The tests apply
 * the edits with applied and compare the resulting text; where the extent of an edit matters, they
 * also check its offset and length.
 */
#include "lsp/text_edits.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Takes the text by value, so the caller's copy stays as it was. An offset past the end makes
// std::string::replace throw.
std::string applied(std::string text, const ByteEdit& edit) {
    return text.replace(edit.offset, edit.length, edit.replacement);
}

// A new directive goes after the line's content and before its line end, with a space in front
// unless the line is empty or already ends in blanks. An existing one gets the rule after a comma,
// ahead of a "--" reason. A directive inside a string literal does not count as one, so that line
// gets a new comment.
TEST(TextEdits, DisableLineAddsOrExtendsTheDirective) {
    struct Case {
        const char* text;
        std::size_t line;      // from 0
        const char* expected;  // nullptr: no edit
    };
    const Case cases[] = {
        {"Local a=1\n", 0, "Local a=1 ' knurl:disable-line style/x\n"},
        {"a\r\nLocal b=1\r\n", 1, "a\r\nLocal b=1 ' knurl:disable-line style/x\r\n"},
        {"Local a=1   \n", 0, "Local a=1   ' knurl:disable-line style/x\n"},
        {"Local a=1", 0, "Local a=1 ' knurl:disable-line style/x"},  // no final line feed
        {"", 0, "' knurl:disable-line style/x"},
        {"Print a ' why\n", 0, "Print a ' why ' knurl:disable-line style/x\n"},
        {"Print \"it's\"\n", 0, "Print \"it's\" ' knurl:disable-line style/x\n"},
        {"Print \"' knurl:disable-line a/b\"\n", 0,
         "Print \"' knurl:disable-line a/b\" ' knurl:disable-line style/x\n"},
        {"a=1 ' knurl:disable-line lint/y\n", 0, "a=1 ' knurl:disable-line lint/y, style/x\n"},
        {"a=1 ' knurl:disable-line lint/y,metrics/z -- why\n", 0,
         "a=1 ' knurl:disable-line lint/y,metrics/z, style/x -- why\n"},
        {"a=1 ' note ' knurl:disable-line lint/y\n", 0,
         "a=1 ' note ' knurl:disable-line lint/y, style/x\n"},
        {"a=1 ' knurl:disable-line lint/y, style/x\n", 0, nullptr},  // named already
        {"a=1 ' knurl:disable-line\n", 0, nullptr},                  // silences every rule
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = c.text;
        std::size_t start = 0;
        for (std::size_t n = 0; n < c.line; ++n)
            start = text.find('\n', start) + 1;
        const std::optional<ByteEdit> edit = DisableLineEdit(text, start, "style/x");
        if (!c.expected) {
            EXPECT_FALSE(edit);
            continue;
        }
        // ASSERT leaves the test at once, so the dereference below is not reached without an edit.
        ASSERT_TRUE(edit);
        EXPECT_EQ(applied(text, *edit), c.expected);
    }
}

TEST(TextEdits, DifferenceEditCoversOnlyWhatChanged) {
    struct Case {
        const char* before;
        const char* after;
        std::size_t offset, length;
    };
    // The edit is what remains between the common start and the common end. Equal texts give an
    // empty edit at their end, 4. In the "y = 2" case the common start uses up all 6 bytes of the
    // new text, so the final line feed is not matched a second time. In the last case the plain
    // difference would be an insertion at 2, between "\r" and "\n"; the edit widens to offset 1,
    // length 2.
    const Case cases[] = {
        {"a,b\n", "a, b\n", 2, 0},
        {"same", "same", 4, 0},
        {"abc", "", 0, 3},
        {"x = 1\ny = 2\n", "x = 1\n", 6, 6},
        // Never inside a character: "é" and "è" share their first byte.
        {"\xC3\xA9", "\xC3\xA8", 0, 2},
        // Nor between "\r" and "\n".
        {"a\r\n", "a\r\r\n", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        const ByteEdit edit = DifferenceEdit(c.before, c.after);
        EXPECT_EQ(edit.offset, c.offset);
        EXPECT_EQ(edit.length, c.length);
        EXPECT_EQ(applied(c.before, edit), c.after);
    }
}

TEST(TextEdits, DisableInFileGoesOnTheFirstLine) {
    struct Case {
        const char* text;
        const char* rule;
        const char* expected;  // nullptr: no edit
    };
    // The new line takes the line end the text uses, or "\n" for an empty text, and goes after a
    // byte order mark, which has to stay first. No edit is made where the rule is covered already,
    // be it by its group "style" or by a directive that names no rule.
    const Case cases[] = {
        {"Local a\n", "style/x", "' knurl:disable style/x\nLocal a\n"},
        {"Local a\r\nb\r\n", "style/x", "' knurl:disable style/x\r\nLocal a\r\nb\r\n"},
        {"", "style/x", "' knurl:disable style/x\n"},
        {"\xEF\xBB\xBFLocal a\n", "style/x", "\xEF\xBB\xBF' knurl:disable style/x\nLocal a\n"},
        {"' knurl:disable lint/a\nx\n", "style/x", "' knurl:disable lint/a, style/x\nx\n"},
        {"' knurl:disable style\nx\n", "style/x", nullptr},
        {"' knurl:disable\nx\n", "style/x", nullptr},
        // A directive of another kind stays as it is, the new one goes above it.
        {"' knurl:disable-line style/x\n", "style/x",
         "' knurl:disable style/x\n' knurl:disable-line style/x\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<ByteEdit> edit = DisableInFileEdit(c.text, c.rule);
        // Checks both directions: an edit where none is due fails just like a missing one.
        ASSERT_EQ(edit.has_value(), c.expected != nullptr);
        if (edit) {
            EXPECT_EQ(applied(c.text, *edit), c.expected);
        }
    }
}

TEST(TextEdits, LineEditsTouchOnlyTheChangedLines) {
    struct Case {
        const char* before;
        const char* after;
        std::vector<ByteEdit> edits;
    };
    // All offsets count in the text before any edit. In the second case the insertions are at 2
    // and 11, although the first moves the second place to 12. In the last case the line counts
    // differ, and the single edit removes the 2 bytes "b\n" at offset 2.
    const Case cases[] = {
        {"same\n", "same\n", {}},
        {"a,b\nkeep\nc,d\n", "a, b\nkeep\nc, d\n", {{2, 0, " "}, {11, 0, " "}}},
        {"x  \r\ny\r\n", "x\r\ny\r\n", {{1, 2, ""}}},
        {"x", "y", {{0, 1, "y"}}},  // no final line end
        // Another number of lines: one edit over what differs.
        {"a\nb\nc\n", "a\nc\n", {{2, 2, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        const std::vector<ByteEdit> edits = LineEdits(c.before, c.after);
        EXPECT_EQ(edits, c.edits);
        // Applied from the last edit to the first, so that an edit does not shift the offsets of
        // those still to come.
        std::string text = c.before;
        for (auto e = edits.rbegin(); e != edits.rend(); ++e)
            text = applied(text, *e);
        EXPECT_EQ(text, c.after);
    }
}

}  // namespace
