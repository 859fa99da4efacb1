#include "lexer/source_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SourceFile, StartsEmpty) {
    const SourceFile file;
    EXPECT_EQ(file.name(), "");
    EXPECT_EQ(file.path(), "");
    EXPECT_EQ(file.source, "");
    EXPECT_EQ(file.getLines(), std::vector<std::string>{""});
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
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {""}},
        {"Local a", {"Local a"}},
        {"Local a\n", {"Local a", ""}},
        {"a\nb", {"a", "b"}},
        {"\n\n", {"", "", ""}},
        {"a\r\nb\r\n", {"a\r", "b\r", ""}},  // carriage returns stay
        {"\ta \n  b", {"\ta ", "  b"}},
        {std::string("a\0b\nc", 5), {std::string("a\0b", 3), "c"}},
    };
    for (const Case& c : cases) {
        SourceFile file;
        file.source = c.source;
        EXPECT_EQ(file.getLines(), c.lines) << c.source;
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(file.getLine(int(i)), c.lines[i]);
    }
}

TEST(SourceFile, LinesAreSplitOnce) {
    SourceFile file;
    file.source = "one\ntwo";
    EXPECT_EQ(file.getLine(1), "two");
    const std::string* first = &file.getLines()[0];
    file.source = "changed";
    EXPECT_EQ(file.getLines().size(), 2u);
    EXPECT_EQ(&file.getLines()[0], first);
    EXPECT_EQ(file.getLine(0), "one");
}

TEST(SourceFile, LineOutsideTheTextIsEmpty) {
    SourceFile file;
    file.source = "a\nb";
    EXPECT_EQ(file.getLine(-1), "");
    EXPECT_EQ(file.getLine(2), "");
    EXPECT_EQ(file.getLine(1 << 30), "");
    EXPECT_EQ(file.getLine(1), "b");
}

}  // namespace
