#include "lexer/source_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lexer/t_lexer.h"

namespace {

TEST(SourceFile, StartsEmpty) {
    const SourceFile file;
    EXPECT_EQ(file.name(), "");
    EXPECT_EQ(file.path(), "");
    EXPECT_EQ(file.source(), "");
    EXPECT_EQ(file.getLines(), std::vector<std::string_view>{""});
}

TEST(SourceFile, ItsRecordOutlivesIt) {
    std::shared_ptr<const SourceInfo> info;
    {
        const SourceFile file("a.bmx", "/src/a.bmx", "Local a\n");
        info = file.info();
    }
    EXPECT_EQ(info->name, "a.bmx");
    EXPECT_EQ(info->path, "/src/a.bmx");
}

TEST(SourceFile, SplitsAtEveryLineFeed) {
    struct Case {
        std::string source;
        std::vector<std::string_view> lines;
    };
    const Case cases[] = {
        {"", {""}},
        {"Local a", {"Local a"}},
        {"Local a\n", {"Local a", ""}},
        {"a\nb", {"a", "b"}},
        {"\n\n", {"", "", ""}},
        {"a\r\nb\r\n", {"a\r", "b\r", ""}},  // carriage returns stay
        {"\ta \n  b", {"\ta ", "  b"}},
        {std::string("a\0b\nc", 5), {std::string_view("a\0b", 3), "c"}},
    };
    for (const Case& c : cases) {
        SourceFile file;
        file.setSource(c.source);
        EXPECT_EQ(file.getLines(), c.lines) << c.source;
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(file.getLine(int(i)), c.lines[i]);
    }
}

// The lines a scan found give the same lines as a split of the text; a scan that stopped before
// the end (a lexical error, a zero byte) gives none, since it never saw the lines after it.
TEST(SourceFile, LinesFromTheScanAreTheLinesOfTheSplit) {
    const struct {
        std::string source;
        bool scannedWhole;
    } cases[] = {
        {"", true},
        {"Local a", true},
        {"a\nb\n", true},
        {"\n\n\n", true},
        {"a\r\nb\r\n", true},
        {"' one\n' two", true},
        {"Rem\nx\n\ty\nEnd Rem\nz\n", true},
        {"Rem\nnever closed\n", true},
        {"s = \"\"\"one\ntwo\n\"\"\"\nt = 1\n", true},
        {"x = \"open\ny = 1\n", false},
        {std::string("a\0b\nc\n", 7), false},
        {std::string("Rem\n\0\nx\n", 9), false},
    };
    for (const auto& c : cases) {
        SourceFile split;
        split.setSource(c.source);
        SourceFile scanned;
        scanned.setSource(c.source);
        TLexer lexer;
        lexer.InitWithBuffer(scanned.source()).Run();
        const std::vector<std::uint32_t>* starts = lexer.LineStarts();
        ASSERT_EQ(starts != nullptr, c.scannedWhole) << c.source;
        if (!starts) continue;
        scanned.setLineStarts(*starts);
        std::vector<std::string_view> lines;
        for (std::size_t i = 0; i < split.getLines().size(); ++i)
            lines.push_back(split.getLines()[i]);
        EXPECT_EQ(scanned.getLines(), lines) << c.source;
    }
}

// The lines are views into the text, split once; a new text is split anew.
TEST(SourceFile, LinesAreSplitOnceAsViewsIntoTheText) {
    SourceFile file;
    file.setSource("one\ntwo");
    EXPECT_EQ(file.getLine(1), "two");
    const SourceLines* lines = &file.getLines();
    EXPECT_EQ(file.getLines().size(), 2u);
    EXPECT_EQ(&file.getLines(), lines);
    EXPECT_EQ(file.getLine(0).data(), file.source().data());
    file.setSource("changed");
    EXPECT_EQ(file.getLines(), std::vector<std::string_view>{"changed"});
}

// Every offense on a line shares it as a view into the file's text, which it keeps when the file
// is gone or takes another text; outside the lines and for an empty line the view is empty.
TEST(SourceFile, SharedLinesAreMadeOncePerLine) {
    SharedBytes plain;
    SharedBytes last;
    {
        SourceFile file;
        file.setSource("\ta,b\n\nc\td");
        plain = file.sharedLine(0);
        EXPECT_EQ(plain.view(), "\ta,b");
        EXPECT_TRUE(file.sharedLine(0).sharesWith(plain));
        EXPECT_FALSE(file.sharedLine(2).sharesWith(plain));
        EXPECT_EQ(file.sharedLine(1).view(), "");
        EXPECT_EQ(file.sharedLine(3).view(), "");
        EXPECT_EQ(file.sharedLine(-1).view(), "");
        last = file.sharedLine(2);
        file.setSource("changed");
        EXPECT_EQ(file.sharedLine(0).view(), "changed");
    }
    EXPECT_EQ(plain.view(), "\ta,b");
    EXPECT_EQ(last.view(), "c\td");
}

TEST(SourceFile, LineOutsideTheTextIsEmpty) {
    SourceFile file;
    file.setSource("a\nb");
    EXPECT_EQ(file.getLine(-1), "");
    EXPECT_EQ(file.getLine(2), "");
    EXPECT_EQ(file.getLine(1 << 30), "");
    EXPECT_EQ(file.getLine(1), "b");
}

}  // namespace
