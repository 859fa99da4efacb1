/*
 * Checks how INI text becomes an IniFile and how an IniFile becomes text again. The tests start
 * with the helpers that work on a single line, go on to whole documents given as strings, then
 * edit documents in memory and finally save them to a scratch directory and load them back.
 * Documents are mostly compared through dump(), which flattens sections, keys and values into
 * nested vectors, so that one comparison covers content and order. Quoting is the thread that runs
 * through them: it decides whether ";", "#" and "=" are syntax or part of a value.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "config/file_ini.h"
#include "config/ini_file.h"
#include "config_test_support.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Every section as "name" followed by its key=value pairs, in file order.
std::vector<std::pair<std::string, Pairs>> dump(const IniFile& ini) {
    std::vector<std::pair<std::string, Pairs>> out;
    for (const auto& section : ini.getSections()) {
        Pairs pairs;
        // The keys arrive in the order of getKeyNames(), which is byte order and not the order of
        // writing, so expected pairs must be listed sorted: a file with "b=1" before "a=3" dumps
        // as a, then b.
        for (const std::string& key : section->getKeyNames())
            pairs.emplace_back(key, section->getValue(key));
        // A section without keys still gets an entry, so a document holding an empty section
        // differs from one that has no section at all.
        out.emplace_back(section->getName(), pairs);
    }
    return out;
}

TEST(IniCleanLine, DropsCommentsOutsideQuotesAndTrims) {
    struct Case {
        std::string line, expected;
    };
    // The comment is cut first and the ends are trimmed afterwards, which is why "k = v #
    // trailing" does not keep the space before "#". Trimming takes control characters along with
    // blanks: "\t\x01key=v\x1f " comes down to "key=v". A quote protects what follows until it is
    // closed, and a second quoted part on the same line is protected again.
    const Case cases[] = {
        {"  key = value  ", "key = value"},
        {"\t\x01key=v\x1f ", "key=v"},
        {"; a comment", ""},
        {"# a comment", ""},
        {";[s]", ""},
        {"[s] ; note", "[s]"},
        {"[s]# note", "[s]"},
        {"k = v # trailing", "k = v"},
        {"k = \"x;y\" # c", "k = \"x;y\""},
        {"k = \"a#b\";c", "k = \"a#b\""},
        {"k = \"open;rest#of line", "k = \"open;rest#of line"},  // unclosed quote runs to the end
        {"k = \"a\" \"b;c\"; d", "k = \"a\" \"b;c\""},
        {"\xE9t\xE9 = caf\xE9", "\xE9t\xE9 = caf\xE9"},  // bytes above 127 are kept as they are
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(File_INI::_CleanLine(c.line), c.expected) << "line: " << c.line;
}

TEST(IniExtractKeyValues, SplitsAtTheFirstUnquotedEquals) {
    struct Case {
        std::string line, key, value;
    };
    // Quotes hide "=" in the key as well as in the value, and they stay part of the text. In
    // "k==v" the first "=" splits and the second is dropped, which leaves "v". A line that starts
    // with "=" still gives two parts, the first one empty.
    const Case cases[] = {
        {"key = value", "key", "value"},
        {"a = b = c", "a", "b  c"},  // later "=" dropped, the spaces around it kept
        {"name", "name", ""},
        {"k = \"x=y\"", "k", "\"x=y\""},
        {"\"a=b\" = c", "\"a=b\"", "c"},
        {"= v", "", "v"},
        {"k =", "k", ""},
        {"k==v", "k", "v"},
        {"k = \"unclosed = rest", "k", "\"unclosed = rest"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> kv = File_INI::_ExtractKeyVales(c.line);
        // Stops the test here if the size is wrong, because kv[0] and kv[1] below would otherwise
        // read past the end of the vector.
        ASSERT_EQ(kv.size(), 2u) << "line: " << c.line;
        EXPECT_EQ(kv[0], c.key) << "line: " << c.line;
        EXPECT_EQ(kv[1], c.value) << "line: " << c.line;
    }
    // An empty line gives no parts instead of two empty ones, so a caller has to check the size
    // before it uses the key.
    EXPECT_TRUE(File_INI::_ExtractKeyVales("").empty());
}

TEST(IniLoad, ReadsTheDialect) {
    using Dump = std::vector<std::pair<std::string, Pairs>>;
    struct Case {
        const char* what;
        std::string bytes;
        Dump expected;
    };
    // The case with the zero byte passes its length, 12, because a std::string made from the bare
    // literal would end at that byte and lose "j=w". Its expected pairs are j, then k, by byte
    // order. The empty header "[]" does leave a section with an empty name behind, but "b=2" lands
    // neither there nor in the section before it.
    const Case cases[] = {
        {"keys before the first header are dropped",
         "key1 = a\n[s]\nkey2 = b\n",
         {{"s", {{"key2", "b"}}}}},
        {"a quoted value keeps its quotes and protects ; and #",
         "[s]\nname = \"x;y\" # comment\n",
         {{"s", {{"name", "\"x;y\""}}}}},
        {"a commented header is no header; a header may carry a comment",
         ";[t]\n[s] ; note\nk = v\n",
         {{"s", {{"k", "v"}}}}},
        {"a repeated key keeps the last value", "[s]\nk = 1\nk = 2\n", {{"s", {{"k", "2"}}}}},
        {"a repeated header merges into the first position",
         "[s]\na = 1\n[t]\nb = 2\n[s]\nc = 3\n",
         {{"s", {{"a", "1"}, {"c", "3"}}}, {"t", {{"b", "2"}}}}},
        {"header names are case-sensitive",
         "[S]\nk = 1\n[s]\nk = 2\n",
         {{"S", {{"k", "1"}}}, {"s", {{"k", "2"}}}}},
        {"carriage returns are dropped", "[s]\r\nk=v\r\n", {{"s", {{"k", "v"}}}}},
        {"a zero byte ends a line",
         std::string("[s]\nk=v\0j=w\n", 12),
         {{"s", {{"j", "w"}, {"k", "v"}}}}},
        {"a last line without a line feed is read", "[s]\nk=v", {{"s", {{"k", "v"}}}}},
        {"spaces inside the brackets stay in the name", "[ s ]\nk=v\n", {{" s ", {{"k", "v"}}}}},
        {"lines under an empty header are dropped",
         "[s]\na=1\n[]\nb=2\n",
         {{"s", {{"a", "1"}}}, {"", {}}}},
        {"a line without = is a key with an empty value", "[s]\nflag\n", {{"s", {{"flag", ""}}}}},
        {"a lone bracket is a key, not a header", "[s]\n[\n", {{"s", {{"[", ""}}}}},
        {"a header-only file keeps the empty section", "[s]\n", {{"s", {}}}},
        {"keys come back in byte order",
         "[s]\nb=1\n_=2\na=3\nB=4\n\xE9=5\n",
         {{"s", {{"B", "4"}, {"_", "2"}, {"a", "3"}, {"b", "1"}, {"\xE9", "5"}}}}},
        {"a byte-order mark before the first header is dropped",
         "\xEF\xBB\xBF[s]\nk=v\n",
         {{"s", {{"k", "v"}}}}},
        {"an empty file has no sections", "", {}},
        {"comments and blank lines only", "; one\n\n   \n# two\n", {}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<IniFile> ini = File_INI::LoadBytes(c.bytes);
        // Even empty text gives a document, one without sections; a null pointer is what LoadFile
        // returns for a path it cannot read.
        ASSERT_TRUE(ini) << c.what;
        EXPECT_EQ(dump(*ini), c.expected) << c.what;
    }
}

TEST(IniLoad, FileThatCannotBeOpenedGivesNone) {
    ScratchDir dir;
    EXPECT_EQ(File_INI::LoadFile(dir.path("missing.ini")), nullptr);
    EXPECT_EQ(File_INI::LoadFile(dir.root()), nullptr);  // a directory is no file to read
}

TEST(IniLoad, FileIsReadAsBytes) {
    ScratchDir dir;
    // The single byte E9 is not valid UTF-8, so a decoding step while reading would change it. The
    // carriage return after it must be gone, or the value would be one byte longer.
    const std::string path = dir.file("a.ini", "[s]\r\nk = caf\xE9\r\n");
    std::unique_ptr<IniFile> ini = File_INI::LoadFile(path);
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->get("s", "k"), "caf\xE9");
}

TEST(IniFileDocument, SectionsAreCreatedOnlyByAddSection) {
    IniFile ini;
    // Setting a value in an unknown section is dropped without an error, so addSection has to come
    // first.
    ini.set("s", "k", "v");
    EXPECT_EQ(ini.countSections(), 0);
    EXPECT_FALSE(ini.hasSection("s"));

    IniFileSection& s = ini.addSection("s");
    EXPECT_EQ(&ini.addSection("s"), &s);  // the existing section comes back
    ini.set("s", "k", "v").set("s", "k2", "w");
    EXPECT_EQ(ini.get("s", "k"), "v");
    // A missing key and a missing section both read as the empty text, the same as a key with an
    // empty value; hasSection tells whether the section is there.
    EXPECT_EQ(ini.get("s", "nope"), "");
    EXPECT_EQ(ini.get("nope", "k"), "");
    EXPECT_EQ(ini.getSection("S"), nullptr);

    ini.remove("s", "k");
    // The reference taken from addSection sees the removal, so it refers to the stored section and
    // not to a copy. Removing a key leaves the section in place.
    EXPECT_EQ(s.getKeyNames(), std::vector<std::string>{"k2"});
    ini.remove("nope", "k2");  // no such section: nothing happens
    EXPECT_EQ(ini.countSections(), 1);
}

TEST(IniFileDocument, RemovingASectionMovesTheLaterOnesUp) {
    IniFile ini;
    ini.addSection("a");
    ini.addSection("b");
    ini.addSection("c");
    // The result tells whether there was something to remove, hence false the second time.
    EXPECT_TRUE(ini.removeSection("b"));
    EXPECT_FALSE(ini.removeSection("b"));
    ini.remove("a", "");  // an empty key removes the whole section
    ASSERT_EQ(ini.countSections(), 1);
    EXPECT_EQ(ini.getSections()[0]->getName(), "c");
}

TEST(IniFileDocument, ARemovedSectionIsForgottenByName) {
    IniFile ini;
    // The value "old" is there to show up in get() if the name still led to the removed section.
    ini.addSection("a").setValue("k", "old");
    ini.addSection("b");
    ASSERT_TRUE(ini.removeSection("a"));
    EXPECT_FALSE(ini.hasSection("a"));
    EXPECT_EQ(ini.get("a", "k"), "");
    ini.set("a", "k", "lost");  // no section to hold it
    EXPECT_EQ(ini.countSections(), 1);

    // Added again, it is a new empty section at the end.
    IniFileSection& again = ini.addSection("a");
    EXPECT_TRUE(again.getKeyNames().empty());
    EXPECT_EQ(ini.getSection("a"), &again);
    // The order is now b, a: the removed section's former first place is not kept for it.
    ASSERT_EQ(ini.countSections(), 2);
    EXPECT_EQ(ini.getSections()[1]->getName(), "a");
}

TEST(IniLoad, ManySectionsKeepTheirKeysAndOrder) {
    std::string bytes;
    for (int i = 0; i < 2000; ++i)
        bytes += "[s" + std::to_string(i) + "]\nk = " + std::to_string(i) + "\n";
    // This header merges into the existing section, so the count stays 2000 and s1999 remains the
    // last one.
    bytes += "[s7]\nextra = 1\n";  // re-opens an early section
    std::unique_ptr<IniFile> ini = File_INI::LoadBytes(bytes);
    ASSERT_EQ(ini->countSections(), 2000);
    EXPECT_EQ(ini->getSections()[1999]->getName(), "s1999");
    EXPECT_EQ(ini->get("s1234", "k"), "1234");
    EXPECT_EQ(ini->getSection("s7")->getKeyNames(), (std::vector<std::string>{"extra", "k"}));
}

TEST(IniSave, WritesSectionsInOrderAndKeysInByteOrder) {
    IniFile ini;
    ini.addSection("b").setValue("k", "1");
    IniFileSection& a = ini.addSection("a");
    a.setValue("z", "2");
    a.setValue("y", "3");
    // The blank line follows the last section too, and no spaces are written around "=".
    EXPECT_EQ(ini.toString(), "[b]\nk=1\n\n[a]\ny=3\nz=2\n\n");

    ScratchDir dir;
    ASSERT_TRUE(File_INI::Save(dir.path("out.ini"), ini));
    EXPECT_EQ(dir.read("out.ini"), ini.toString());
}

TEST(IniSave, SaveTruncatesAndFailsQuietly) {
    ScratchDir dir;
    // The old content is 200 bytes and the new one 9, so any part that was not truncated would
    // show as a tail of "x".
    dir.file("out.ini", std::string(200, 'x'));
    IniFile ini;
    ini.addSection("s").setValue("k", "v");
    ASSERT_TRUE(File_INI::Save(dir.path("out.ini"), ini));
    EXPECT_EQ(dir.read("out.ini"), "[s]\nk=v\n\n");

    // Missing parent directories are not created, and the failure is reported by the result, not
    // by an exception.
    EXPECT_FALSE(File_INI::Save(dir.path("no/such/dir/out.ini"), ini));
}

TEST(IniSave, RoundTripKeepsSectionsKeysAndValues) {
    IniFile ini;
    IniFileSection& s = ini.addSection("metrics/line_length");
    s.setValue("max_line_length", "100");
    // Without the quotes this value would come back as "a", cut at the ";".
    s.setValue("quoted", "\"a;b#c=d\"");
    s.setValue("bytes", "caf\xE9");
    s.setValue("empty", "");
    ini.addSection("S").setValue("K", "inner value");
    // A section without keys is written as a bare header, and that is enough to bring it back on
    // loading.
    ini.addSection("lonely");

    ScratchDir dir;
    ASSERT_TRUE(File_INI::Save(dir.path("rt.ini"), ini));
    std::unique_ptr<IniFile> back = File_INI::LoadFile(dir.path("rt.ini"));
    ASSERT_TRUE(back);
    EXPECT_EQ(dump(*back), dump(ini));
}

TEST(IniSave, UnquotedCommentCharactersDoNotSurviveARoundTrip) {
    IniFile ini;
    // toString() writes the value as it is, adding no quotes, so the line reads k=a;b and loading
    // takes ";b" for a comment. Whoever sets such a value has to put the quotes into it.
    ini.addSection("s").setValue("k", "a;b");
    std::unique_ptr<IniFile> back = File_INI::LoadBytes(ini.toString());
    EXPECT_EQ(back->get("s", "k"), "a");
}

}  // namespace
