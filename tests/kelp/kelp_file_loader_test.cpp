// The kelp loader's byte rules, checked through the documents they produce.
#include "kelp/kelp_file_loader.h"

#include <gtest/gtest.h>

#include <string>

#include "kelp/kelp_file.h"
#include "kelp/kelp_file_exception.h"
#include "kelp/kelp_stream.h"
#include "kelp_dump.h"

using kelp_test::Dump;

namespace {

// Checks the kelp loader by feeding it short documents and comparing the dump of what it built
// with the expected text. LoadAndDump joins the two steps, and the kByteRules table runs through
// it row by row, so most rules are an input string beside its dump. The other tests look at what a
// dump cannot show: metadata, null results, stream state, exceptions and very deep nesting. They
// share constants but no mutable state, so their order does not matter; those that load files need
// the fixtures directory below KNURL_TEST_DIR.
std::string LoadAndDump(const std::string& text) {
    return Dump(*KelpFile::LoadFromString(text));
}

// Expected dump for two spellings of the same document. Within a group the dump puts fields before
// children, and the two exclude* entries have become one list. Metadata such as type:settings is
// not printed, so a test that cares about it must ask getMeta.
const std::string kIllustrative =
    "[mod_path]{win32=\"C:/tools/mod\"} "
    "[general]{exclude=(\"tests/*\",\"build\") retries=\"3\" [window]{width=\"640\" "
    "height=\"480\"}} "
    "[plugin]*{path=\"a.dll\"} [plugin]*{path=\"b.dll\"}";

TEST(KelpFileLoader, ReadsTheIllustrativeDocumentFromAFile) {
    auto file = KelpFile::Load(std::string(KNURL_TEST_DIR) + "/fixtures/illustrative.kelp");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Dump(*file), kIllustrative);
    EXPECT_EQ(file->getGroupAtIndex(1).getMeta("type"), "settings");
    EXPECT_EQ(file->getGroupAtIndex(1).getMeta("n"), "general");
}

TEST(KelpFileLoader, ReadsTheIllustrativeDocumentWithSpacesAndCrLf) {
    // Differs from the expected dump in everything that should not matter: CRLF line ends,
    // indentation, comments, and build without quotes. The window:height line comes after the
    // window child has closed, yet must join that child instead of making a second one.
    const std::string text =
        "// tool settings\r\n[mod_path] {\r\n    win32 = C:/tools/mod;\r\n}\r\n"
        "[n:general, type:settings] {\r\n    exclude* = \"tests/*\";\r\n"
        "    exclude* = build;\r\n    retries = 3;\r\n    [window] {\r\n"
        "        width = 640;\r\n    }\r\n    window:height = 480;\r\n}\r\n"
        "/* array groups */\r\n[plugin*] { path = a.dll; }\r\n[plugin*] { path = b.dll; }";
    EXPECT_EQ(LoadAndDump(text), kIllustrative);
}

TEST(KelpFileLoader, AFileThatCannotBeOpenedGivesNothing) {
    EXPECT_EQ(KelpFile::Load(std::string(KNURL_TEST_DIR) + "/fixtures/no_such.kelp"), nullptr);
    // The fixtures directory exists but is no readable document; it must give null too, not an
    // exception or an empty document.
    EXPECT_EQ(KelpFile::Load(std::string(KNURL_TEST_DIR) + "/fixtures"), nullptr);
}

TEST(KelpFileLoader, LoadingAStreamClosesIt) {
    KelpStream stream("[g]{a=1;}");
    auto file = KelpFile::Load(stream);
    EXPECT_EQ(Dump(*file), "[g]{a=\"1\"}");
    EXPECT_TRUE(stream.eof());
    // The text had 9 bytes, so a size of 0 shows that the content was released, not just read to
    // its end. The document was dumped after that and does not depend on the stream.
    EXPECT_EQ(stream.size(), 0);
}

// One row of the table: the label printed on failure, the input, and the dump expected for it.
struct Case {
    const char* what;
    std::string text;
    std::string document;
};

// The expected column is dump text after Visible, so a stored byte 0xC3 is written there as a
// backslash followed by xC3. Quotes do not protect a semicolon: in a = "x;y"; the field a ends
// with x, and the rest, y", becomes a field y with an empty value. When adding rows, remember that
// a C++ hex escape swallows every hex digit after it, so a letter such as a or b right behind one
// needs a split literal.
const Case kByteRules[] = {
    // Group ends and lost text.
    {"line feed after the last brace", "[a]{x=1;}\n", "[a]{x=\"1\"}"},
    {"last group without brace is dropped", "[a]{x=1;}\n[b]{y=2;\n", "[a]{x=\"1\"}"},
    {"field without semicolon is lost", "[g]{a = 1; b = 2}", "[g]{a=\"1\"}"},
    {"identifier never closed", "[a]{x=1;}[b", "[a]{x=\"1\"}"},
    {"stray text and braces between groups", "junk } { ; = [a]{x=1;} more }", "[a]{x=\"1\"}"},
    {"unfinished child loses its parent", "[a]{x=1; [c]{y=2;", ""},
    {"lone semicolon adds an empty field", "[g]{;}", "[g]{=\"\"}"},
    {"empty document", "", ""},
    // Identifiers.
    {"identifier keeps its spaces", "[ my group ]{}", "[ my group ]{}"},
    {"empty identifier", "[]{}", "[*]{}"},
    {"star alone makes an empty array identifier", "[*]{}", "[*]*{}"},
    {"opening brace not needed", "[g] a = 1; }", "[g]{a=\"1\"}"},
    {"meta without n takes the next bracket as identifier", "[type:x]{[real]{a=1;}}",
     "[real]{a=\"1\"}"},
    {"meta entry without colon", "[n:g, stray]{a=1;}", "[g]{a=\"1\"}"},
    // Names and values.
    {"inner spaces kept, outer trimmed even in quotes", "[g]{ a b = \"  x  y  \" ;}",
     "[g]{a b=\"x  y\"}"},
    {"semicolon in quotes ends the field", "[g]{a = \"x;y\";}", "[g]{a=\"x\" y=\"\"}"},
    {"equals sign in quotes is no part of the value", "[g]{a = \"x=y\";}", "[g]{a=\"xy\"}"},
    {"equals sign twice", "[g]{a = b = c;}", "[g]{a=\"b  c\"}"},
    {"line feed in quotes drops the control bytes after it", "[g]{a = \"x\n\t\t  y\";}",
     "[g]{a=\"x  y\"}"},
    {"control bytes are never stored", "[g]{a\x01 = x\ty\x1F;}", "[g]{a=\"xy\"}"},
    {"bytes 128 to 255 are characters", "[g\xC3\xA9]{a = \xC3\xA9\xFF;}",
     "[g\\xC3\\xA9]{a=\"\\xC3\\xA9\\xFF\"}"},
    {"escaped quote in a value is stored with its backslash", "[g]{a = \"x\\\"y\";}",
     "[g]{a=\"x\\\"y\"}"},
    {"escaped quote in a name", "[g]{a\\\"b = 1;}", "[g]{a\\\"b=\"1\"}"},
    {"quoted brackets, braces, slash and star stay in a value", "[g]{a = \"[x]{y}/*z*/\";}",
     "[g]{a=\"[x]{y}/*z*/\"}"},
    {"quoted specials in a name position", "[g]{\"a/b*c[d}\" = 1;}", "[g]{abcd=\"*[} 1\"}"},
    {"brace opening a value is stored", "[g]{a = {x;}", "[g]{a=\"{x\"}"},
    {"single slash in a value", "[g]{p = C:/x/y;}", "[g]{p=\"C:/x/y\"}"},
    {"same field twice: the later wins", "[g]{a = 1; a = 2;}", "[g]{a=\"2\"}"},
    // Array fields and the child:field form.
    {"star anywhere in a name marks an array field", "[g]{ex*t = 1; e*xt = 2;}",
     "[g]{ext=(\"1\",\"2\")}"},
    {"array then plain: the plain value replaces", "[g]{a* = 1; a = 2;}", "[g]{a=\"2\"}"},
    {"plain then array: the field becomes an array", "[g]{a = 1; a* = 2;}", "[g]{a=(\"2\")}"},
    {"child field creates the child", "[g]{w:h = 1; w:v = 2;}", "[g]{[w]{h=\"1\" v=\"2\"}}"},
    {"child field joins an existing child", "[g]{[w]{a=1;} w:b = 2;}", "[g]{[w]{a=\"1\" b=\"2\"}}"},
    {"child field with spaces around the colon", "[g]{w : h = 1;}", "[g]{[w ]{ h=\"1\"}}"},
    {"child array field", "[g]{w:a* = 1; w:a* = 2;}", "[g]{[w]{a=(\"1\",\"2\")}}"},
    // Children and script blocks.
    {"unquoted bracket in a value starts a child", "[g]{a = [c]{b=1;} x;}",
     "[g]{a=\"x\" [c]{b=\"1\"}}"},
    {"children nest", "[a]{[b]{[c]{x=1;}}}", "[a]{[b]{[c]{x=\"1\"}}}"},
    {"script block replaces the value", "[g]{s = ab [[ x; y\n  z ]] ;}", "[g]{s=\"x; y\\n  z\"}"},
    {"script block keeps single brackets", "[g]{s = [[a]b[c]];}", "[g]{s=\"a]b[c\"}"},
    {"empty script block", "[g]{s = [[]];}", "[g]{s=\"\"}"},
    {"unfinished script block loses the group", "[a]{x=1;}[g]{s = [[abc", "[a]{x=\"1\"}"},
    // Comments.
    {"comments between groups", "// c [x]\n/* [y] */[g]{a=1;}", "[g]{a=\"1\"}"},
    {"comment lines in a body", "[g]{\n// c\na = 1; /* b = 2; */\n}", "[g]{a=\"1\"}"},
    {"line comment in a value keeps one slash", "[g]{a = x // c\n;}", "[g]{a=\"x /\"}"},
    {"block comment in a value keeps both slashes", "[g]{a = x /* c */ y;}", "[g]{a=\"x // y\"}"},
    {"block comment in a name leaves nothing", "[g]{a/* c */b = 1;}", "[g]{ab=\"1\"}"},
    {"line after a line comment may start with a slash", "// c\n/[g]{a=1;}", "[g]{a=\"1\"}"},
    {"same in a body", "[g]{// c\n/a = 1;}", "[g]{a=\"1\"}"},
    {"quoted comment openers are text", "[g]{a = \"x // y\"; b = \"/* z */\";}",
     "[g]{a=\"x // y\" b=\"/* z */\"}"},
};

TEST(KelpFileLoader, ByteRules) {
    for (const Case& c : kByteRules) {
        // EXPECT lets the remaining rows run after a mismatch, and the label tells which rule
        // broke. An exception from the loader would end the whole loop instead.
        EXPECT_EQ(LoadAndDump(c.text), c.document) << c.what;
    }
}

TEST(KelpFileLoader, AnOpeningBracketAsTheLastByteIsAReadPastTheEnd) {
    const char* const texts[] = {
        "[",                       // identifier reader
        "[a]{x=1;}\n[",            // between groups
        "[a]{x=1; [",              // a child in a body
        "[a]{s = [[x]]; [",        // look-ahead still "[" from the script: script reader
        "[a]{x = \"1\"; y = 2 [",  // in a value
    };
    for (const char* text : texts) {
        try {
            KelpFile::LoadFromString(text);
            // Reached when the load returns normally. ADD_FAILURE records that and lets the loop
            // go on to the next text, where FAIL would leave the test.
            ADD_FAILURE() << "no error for " << text;
        } catch (const KelpFileException& e) {
            EXPECT_NE(std::string(e.what()).find("attempted to read past the end"),
                      std::string::npos)
                << e.what();
            EXPECT_EQ(e.toString(), e.what());
        }
    }
}

TEST(KelpFileLoader, AnOpeningBracketAtTheEndInQuotesOrALineCommentIsText) {
    EXPECT_EQ(LoadAndDump("[a]{x=1;} // ["), "[a]{x=\"1\"}");
    // The open quote turns the bracket into text, so there is no read error. Group b is still
    // unfinished at the end of the input and is dropped, while the closed group a stays.
    EXPECT_EQ(LoadAndDump("[a]{x=1;}[b]{y = \"["), "[a]{x=\"1\"}");
}

TEST(KelpFileLoader, TheReadErrorOfAFileNamesIt) {
    const std::string path = std::string(KNURL_TEST_DIR) + "/fixtures/ends_with_bracket.kelp";
    try {
        KelpFile::Load(path);
        FAIL() << "no error";
    } catch (const KelpFileException& e) {
        // Loading from a string has no path to report; loading by path must put it in the message.
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}

TEST(KelpFileLoader, DeepNestingNeitherOverflowsTheStackWhenReadNorWhenFreed) {
    // Far more levels than one stack frame per level could be expected to survive. Freeing is
    // tested implicitly, when file goes out of scope at the end of the test.
    const int depth = 200000;
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "[c]{";
    text += "x=1;";
    text += std::string(depth, '}');
    auto file = KelpFile::LoadFromString(text);
    ASSERT_EQ(file->countGroups(), 1);
    // Dump is no option here, since DumpGroup calls itself once per level. The loop walks down
    // with a borrowed pointer, which is valid as long as file lives.
    const KelpGroup* group = file->getGroups()[0].get();
    // Starts at 1 to count the top-level group, which is not a child of anything.
    int levels = 1;
    while (group->countChildren() == 1) {
        group = group->getChildren()[0].get();
        ++levels;
    }
    EXPECT_EQ(levels, depth);
    EXPECT_EQ(group->getFieldString("x", -1, ""), "1");
}

TEST(KelpFileLoader, StringReaderStopsAtAnUnescapedQuote) {
    KelpFile_Loader loader;
    KelpStream stream("ab\\\"c\"rest");
    EXPECT_EQ(loader.ReadString(stream), "ab\\\"c");
    // The bytes are a, b, backslash, quote, c, quote, so the closing quote is at index 5. Position
    // 6 means it was consumed, though it is not part of the returned text.
    EXPECT_EQ(stream.pos(), 6);
    KelpStream unfinished("abc");
    // Running out of input before a closing quote is no error; what was read so far is returned.
    EXPECT_EQ(loader.ReadString(unfinished), "abc");
}

TEST(KelpFileLoader, CollapseWhitespaceStopsBeforePrintableBytes) {
    KelpFile_Loader loader;
    KelpStream stream("\t\r\n\x1E\x1F x");
    loader.collapseWhitespace(stream);
    // The control bytes are at 0 to 4 and the space at 5, so the stream stops on the last control
    // byte, not on the space.
    EXPECT_EQ(stream.pos(), 4);  // code 31 is read again by the group reader
    KelpStream allControl("\t\t");
    loader.collapseWhitespace(allControl);
    EXPECT_TRUE(allControl.eof());
}

}  // namespace
