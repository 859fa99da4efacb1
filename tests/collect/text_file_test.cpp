/*
 * Checks how raw file bytes become lines, and how those lines become one text with a line feed
 * after each. The tables and the random texts work on bytes in memory, while the last two tests go
 * through real files. UTF-16 input is checked by comparing it with the same text in UTF-8, so both
 * must end up as identical lines.
 */
#include "collect/text_file.h"

#include <gtest/gtest.h>

#include <random>

#include "core/errors.h"
#include "support/scratch_dir.h"

namespace {

struct LinesCase {
    std::string bytes;
    std::vector<std::string> lines;
    const char* what;
};

// The size is passed because the data holds zero bytes; building a string from the bare literal
// would stop at the first one.
std::string bytes(const char* data, std::size_t size) {
    return std::string(data, size);
}

}  // namespace

TEST(LineReading, SplitsBytesIntoLines) {
    const LinesCase cases[] = {
        {"", {}, "empty data has no line"},
        {"a\nb\n", {"a", "b"}, "final line feed adds no empty line"},
        {"a\nb", {"a", "b"}, "last line without line feed"},
        {"a\r\nb\r\n", {"a", "b"}, "CR LF"},
        {"a\rb\r\r\n", {"ab"}, "carriage returns dropped anywhere"},
        {"\n\n", {"", ""}, "empty lines"},
        {"a\n\r", {"a", ""}, "a lone CR after the last line feed is an empty line"},
        {bytes("a\0b", 3), {"a", "b"}, "zero byte ends a line"},
        {bytes("a\0\nb", 4), {"a", "", "b"}, "zero byte then line feed"},
        {"\xEF\xBB\xBFStrict\r\n", {"Strict"}, "byte-order mark dropped"},
        {"\xEF\xBB\xBF", {}, "byte-order mark alone"},
        {"a\n\xEF\xBB\xBF", {"a", "\xEF\xBB\xBF"}, "mark kept when not at the start"},
        {"\xEF\xBB", {"\xEF\xBB"}, "incomplete mark kept"},
        {"\xFF\x80\n", {"\xFF\x80"}, "high bytes kept one character each"},
    };
    for (const LinesCase& c : cases)
        EXPECT_EQ(BytesToLines(c.bytes), c.lines) << c.what;
}

// UTF-16 text (either byte order, by its byte-order mark) reads as the same text saved as UTF-8.
TEST(LineReading, Utf16IsDecodedFirst) {
    // The accented letter and the emoji take two and four bytes here. In UTF-16 the first is the
    // single unit 00E9 and the second the surrogate pair D83D DE00, so both decoding paths are
    // used.
    const std::string utf8 = "' caf\xC3\xA9 \xF0\x9F\x98\x80\r\nLocal a\n";
    const std::string little = bytes(
        "\xFF\xFE'\0 \0c\0a\0f\0\xE9\0 \0\x3D\xD8\x00\xDE\r\0\n\0"
        "L\0o\0c\0a\0l\0 \0a\0\n\0",
        38);
    std::string big;
    big += "\xFE\xFF";
    // Swapping each pair of bytes turns the little-endian text into big-endian. The loop starts at
    // 2 because the mark has already been written in its own order.
    for (std::size_t i = 2; i + 1 < little.size(); i += 2)
        big += std::string{little[i + 1], little[i]};
    for (const std::string& data : {little, big}) {
        EXPECT_TRUE(HasUtf16ByteOrderMark(data));
        EXPECT_EQ(BytesToText(data), BytesToText(utf8));
        EXPECT_EQ(BytesToLines(data), BytesToLines(utf8));
    }
    // An odd last byte is a character that cannot be read.
    EXPECT_EQ(BytesToText(bytes("\xFF\xFE"
                                "a\0b",
                                5)),
              "a\xEF\xBF\xBD\n");
    // The UTF-8 mark must not be taken for a UTF-16 one, or plain UTF-8 text would be decoded in
    // pairs of bytes.
    EXPECT_FALSE(HasUtf16ByteOrderMark("\xEF\xBB\xBFx"));
}

TEST(LineReading, TextIsEachLineWithALineFeed) {
    EXPECT_EQ(BytesToText("a\r\nb"), "a\nb\n");
    EXPECT_EQ(BytesToText("a\r\nb"), BytesToText("a\nb\n"));
    EXPECT_EQ(BytesToText(""), "");
    EXPECT_EQ(BytesToText(bytes("x\0y", 3)), "x\ny\n");
    EXPECT_EQ(BytesToText("\xEF\xBB\xBFImport \"a.bmx\"\r\n"), "Import \"a.bmx\"\n");
    // Against the byte-by-byte reading, on texts full of carriage returns and zero bytes.
    std::mt19937 random(11);
    // The three bytes of the UTF-8 mark are separate pieces, so broken and misplaced marks turn up
    // as well as whole ones.
    const char pieces[] = {'a', 'b', '\r', '\0', '\n', '\xEF', '\xBB', '\xBF'};
    // The generator has a fixed seed, so a failing round number names the same bytes on the next
    // run.
    for (int round = 0; round < 500; ++round) {
        std::string data = round % 5 == 0 ? "\xEF\xBB\xBF" : "";
        for (int n = int(random() % 40); n > 0; --n)
            data += pieces[random() % std::size(pieces)];
        std::string expected;
        // This is the plain reading to compare with: skip a leading mark, drop carriage returns
        // and turn zero bytes into line feeds.
        for (std::size_t i = data.starts_with("\xEF\xBB\xBF") ? 3 : 0; i < data.size(); ++i)
            if (data[i] != '\r') expected += data[i] == '\0' ? '\n' : data[i];
        const std::size_t first = data.starts_with("\xEF\xBB\xBF") ? 3 : 0;
        // The test looks at the raw last byte, not at the text built so far. For "a\n\r" the last
        // byte is a carriage return, so a second line feed is added and the empty last line is
        // kept.
        if (data.size() > first && data.back() != '\n' && data.back() != '\0') expected += '\n';
        ASSERT_EQ(BytesToText(data), expected) << round;
    }
}

TEST(LineReading, FromFiles) {
    ScratchDir tree;
    std::string crlf = tree.file("with spaces/crlf file.bmx", "Strict\r\nLocal a\r\nEnd");
    EXPECT_EQ(ReadLines(crlf), (std::vector<std::string>{"Strict", "Local a", "End"}));
    EXPECT_EQ(LoadText(crlf), "Strict\nLocal a\nEnd\n");
    // An empty file gives an empty text, which differs from the nullopt of a file that cannot be
    // opened.
    EXPECT_EQ(LoadText(tree.file("empty.bmx")), "");
}

TEST(LineReading, UnopenableFiles) {
    ScratchDir tree;
    tree.dir("folder.bmx");
    // A directory has an existing path but no readable bytes, so it must give nullopt just like a
    // missing file.
    for (const std::string& path : {tree.path("missing.bmx"), tree.path("folder.bmx")}) {
        EXPECT_EQ(ReadLines(path), std::nullopt) << path;
        EXPECT_EQ(LoadText(path), std::nullopt) << path;
    }
}
