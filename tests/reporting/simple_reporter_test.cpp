// The console reporter end to end through a captured console: progress marks, the sorted
// listing with excerpts and caret rows, the summary, and the texts that are not markup.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/process_paths.h"
#include "engine/offense.h"
#include "lexer/source_file.h"
#include "reporting/simple_reporter.h"
#include "reporting_test_support.h"
#include "support/console_capture.h"

namespace {

// An offense at a byte range of its source line, shown as stored unless said otherwise, so that
// the column and the carets count in the line as written here.
struct OffenseSpec {
    // Columns count from 1, in bytes. Zero and negative columns are legal here and are used to
    // test how carets are cut off.
    int line, byteColumn, byteLength;
    std::string message;
    std::string sourceLine;
    // Convention is printed as the letter C, Error as E.
    Severity severity = Severity::Convention;
    Shown shown = Shown::StoredLine;
};

struct FileSpec {
    std::string path;
    // Offenses that share a line must come out in this order, so tests may list lines in any order
    // but not offenses of one line.
    std::vector<OffenseSpec> offenses;  // in reporting order
};

class SimpleReporterTest : public ConsoleTest {
  protected:
    // Files are named by their path from the launch directory.
    void SetUp() override {
        // The base goes first so that the console is captured before anything prints. The launch
        // directory is global to the process, so its old value is kept for TearDown to put back;
        // otherwise later tests would see /p.
        ConsoleTest::SetUp();
        launch = ProcessPaths::launchDirectory();
        ProcessPaths::setLaunchDirectory("/p");
    }
    void TearDown() override {
        ProcessPaths::setLaunchDirectory(launch);
        ConsoleTest::TearDown();
    }

    // Runs the reporter as the runner does (offenses by line, each file ranked by its path)
    // and returns everything it printed.
    std::string run(const std::vector<FileSpec>& files) {
        // Files are delivered in the order given, while the rank tells the reporter where each
        // belongs in the listing. For a0.bmx, a.bmx, b.bmx the sorted order is a.bmx, a0.bmx,
        // b.bmx, since a dot sorts before a zero, so the ranks handed over are 1, 0, 2. Paths must
        // differ: the search finds the first match, and equal paths would share a rank.
        std::vector<std::string> paths;
        for (const FileSpec& f : files)
            paths.push_back(f.path);
        std::vector<std::string> sorted = paths;
        std::sort(sorted.begin(), sorted.end());
        reporter.beforeScan(paths);
        RunResult result;
        result.files = files.size();
        for (const FileSpec& f : files) {
            FileReport report;
            report.path = report.fullPath = f.path;
            report.rank =
                std::size_t(std::find(sorted.begin(), sorted.end(), f.path) - sorted.begin());
            const SourceFile& source = sourceFor(f.path);
            for (const OffenseSpec& o : f.offenses) {
                report.offenses.push_back(std::make_unique<Offense>(
                    source.info(), "test/rule", o.severity, o.message,
                    Location{o.line, o.byteColumn, o.byteLength, o.shown}));
                // The source file made by sourceFor has empty text, so the excerpt has to be set
                // by hand.
                report.offenses.back()->sourceLine = o.sourceLine;
            }
            SortByLine(report.offenses);
            report.hasOffenses = !report.offenses.empty();
            result.offenses += report.offenses.size();
            // Rendering comes after the sort and after hasOffenses is set, because the text is
            // made from the report as it stands. The finished text is then moved into addFile,
            // which gets the same report for the rank.
            std::string rendered = reporter.renderFile(report);
            reporter.addFile(report, std::move(rendered));
        }
        reporter.afterScan(result);
        // The capture holds all text since it was last cleared, so a test that runs twice must
        // clear it in between.
        return WithLineFeeds(out().text);
    }

    const SourceFile& sourceFor(const std::string& path) {
        // The name is what follows the last slash. Without a slash rfind gives npos, and adding 1
        // wraps to 0, so the whole path serves as the name.
        return sources.emplace_back(path.substr(path.rfind('/') + 1), path, "");
    }

    std::deque<SourceFile> sources;  // stable addresses for the offenses that point at them
    // It keeps its state from one run to the next; tests that call run again assign a fresh
    // reporter first.
    SimpleReporter reporter;
    std::string launch;
};

TEST_F(SimpleReporterTest, NoFiles) {
    EXPECT_EQ(run({}), "Inspecting 0 files\n\n\n0 files inspected\n");
}

TEST_F(SimpleReporterTest, OneCleanFileEndsWithALineFeed) {
    EXPECT_EQ(run({{"/p/a.bmx", {}}}), "Inspecting 1 file\n.\n\n1 file inspected\n");
}

TEST_F(SimpleReporterTest, ThreeFilesOneOffense) {
    // The marks follow delivery, so the C stands second although a.bmx sorts first. Column 9
    // leaves eight blanks before the carets, and length 3 gives three of them.
    const std::string listing = run({
        {"/p/a0.bmx", {}},
        {"/p/a.bmx", {{12, 9, 3, "Bad name", "Global abcdefgh = 1"}}},
        {"/p/b.bmx", {}},
    });
    EXPECT_EQ(listing,
              "Inspecting 3 files\n"
              ".C.\n"
              "\n"
              "Offenses:\n"
              "\n"
              "a.bmx:12:9: C: Bad name\n"
              "Global abcdefgh = 1\n"
              "        ^^^\n"
              "\n"
              "3 files inspected, 1 offense detected\n");
}

TEST_F(SimpleReporterTest, ProgressMarksAndSummaryAreColoured) {
    // Each coloured piece adds two attributes, its colour and the reset to 7, so four pieces give
    // eight. The dot of the file without offenses, the excerpt and the carets add none.
    run({{"/p/a.bmx", {{1, 1, 1, "m", "x"}}}, {"/p/b.bmx", {}}});
    // C in bright yellow, reset; the file name bright cyan, reset; the C yellow, reset; the
    // offense count bright red, reset.
    EXPECT_EQ(out().attributes, (std::vector<int>{14, 7, 11, 7, 6, 7, 12, 7}));
}

TEST_F(SimpleReporterTest, FilesInPathOrderOffensesByLineKeepingReportOrderOnALine) {
    // Paths are compared byte by byte as unsigned values: Z is 0x5A, l is 0x6C, s is 0x73 and the
    // accented letter starts with 0xC3. The marks row still has one C for each file in delivery
    // order.
    const std::string listing = run({
        {"/p/src/x.bmx", {{7, 0, 0, "seven", ""}, {3, 0, 0, "three", ""}}},
        {"/p/lib/x.bmx",
         {{5, 0, 0, "first", ""},
          {2, 0, 0, "two", ""},
          {5, 0, 0, "second", ""},
          {5, 0, 0, "third", ""},
          {1, 0, 0, "one", ""}}},
        {"/p/Z.bmx", {{1, 0, 0, "upper case sorts first", ""}}},
        {"/p/\xC3\xA9.bmx", {{1, 0, 0, "high bytes sort last", ""}}},
    });
    EXPECT_EQ(listing,
              "Inspecting 4 files\n"
              "CCCC\n"
              "\n"
              "Offenses:\n"
              "\n"
              "Z.bmx:1:0: C: upper case sorts first\n"
              "lib/x.bmx:1:0: C: one\n"
              "lib/x.bmx:2:0: C: two\n"
              "lib/x.bmx:5:0: C: first\n"
              "lib/x.bmx:5:0: C: second\n"
              "lib/x.bmx:5:0: C: third\n"
              "src/x.bmx:3:0: C: three\n"
              "src/x.bmx:7:0: C: seven\n"
              "\xC3\xA9.bmx:1:0: C: high bytes sort last\n"
              "\n"
              "4 files inspected, 9 offenses detected\n");
}

TEST_F(SimpleReporterTest, ManyOffensesOnFewLinesKeepTheirReportOrder) {
    // Enough offenses that an unstable sort would shuffle the ones sharing a line.
    FileSpec file{"/p/a.bmx", {}};
    for (int i = 0; i < 60; ++i)
        file.offenses.push_back({(i * 7) % 4 + 1, 0, 0, std::to_string(i), ""});
    run({file});
    std::string expected;
    // The expected text is built line by line with i rising, which is what a stable sort by line
    // must give.
    for (int line = 1; line <= 4; ++line)
        for (int i = 0; i < 60; ++i)
            if ((i * 7) % 4 + 1 == line)
                expected += "a.bmx:" + std::to_string(line) + ":0: C: " + std::to_string(i) + "\n";
    EXPECT_EQ(WithLineFeeds(out().text), "Inspecting 1 file\nC\n\nOffenses:\n\n" + expected +
                                             "\n1 file inspected, 60 offenses detected\n");
}

TEST_F(SimpleReporterTest, ExcerptAndCaretRowsDependOnColumnAndLength) {
    struct Case {
        const char* label;
        OffenseSpec offense;
        const char* lines;  // what follows the offense's first line
    };
    // Carets cover the columns from the start up to start plus length minus 1, and those before
    // column 1 are dropped. Column -1 with length 4 covers -1, 0, 1 and 2, so two carets remain;
    // column -3 covers nothing visible, yet its empty row is still printed. Column 0, or a length
    // of 0 or less, gives no row at all. The excerpt's end does not cut the carets: column 7 in a
    // line of three still shows all four.
    const Case cases[] = {
        {"no excerpt", {4, 5, 3, "m", ""}, ""},
        {"excerpt, length 0", {4, 5, 0, "m", "abcdefgh"}, "abcdefgh\n"},
        {"excerpt, column 0", {4, 0, 3, "m", "abcdefgh"}, "abcdefgh\n"},
        {"column 5 length 3", {4, 5, 3, "m", "abcdefgh"}, "abcdefgh\n    ^^^\n"},
        {"column 1", {4, 1, 2, "m", "abcdefgh"}, "abcdefgh\n^^\n"},
        {"negative column cuts carets", {4, -1, 4, "m", "abcdefgh"}, "abcdefgh\n^^\n"},
        {"nothing left of column 1", {4, -3, 4, "m", "abcdefgh"}, "abcdefgh\n\n"},
        {"negative length marks nothing", {4, 4, -1, "m", "abcdefgh"}, "abcdefgh\n"},
        {"past the excerpt", {4, 7, 4, "m", "abc"}, "abc\n      ^^^^\n"},
        {"tab and markup printed raw", {4, 3, 1, "m", "\t%r x%"}, "\t%r x%\n\t ^\n"},
        {"tabs before the carets are tabs in the caret row",
         {4, 6, 2, "m", "\t\tx =\tab"},
         "\t\tx =\tab\n\t\t   ^^\n"},
        {"a tab under the carets stays a caret", {4, 2, 3, "m", "a\tb c"}, "a\tb c\n ^^^\n"},
        {"control bytes pass raw to a file or a pipe",
         {4, 3, 1, "m", "\x1b]0;x\x07y"},
         "\x1b]0;x\x07y\n  ^\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        out().clear();
        // The run must start from an empty state, or the counts and listing of the case before
        // would be added to this one.
        reporter = SimpleReporter();
        sources.clear();
        const std::string listing = run({{"/p/a.bmx", {c.offense}}});
        // The column is printed just as given, even when it is negative and the carets have been
        // cut.
        const std::string first = "a.bmx:4:" + std::to_string(c.offense.byteColumn) + ": C: m\n";
        EXPECT_EQ(listing, "Inspecting 1 file\nC\n\nOffenses:\n\n" + first + c.lines +
                               "\n1 file inspected, 1 offense detected\n");
    }
}

TEST_F(SimpleReporterTest, EachFormOfTheLineGivesItsColumnExcerptAndCarets) {
    // Only the expanded form changes the column: the tab becomes four blanks, so the comma at byte
    // 3 is shown at column 6. The stored form keeps the tab and byte column 2. The form to the end
    // cuts the line after the marked bytes, 8 to 10, which drops the assignment. Without a line
    // the position is still printed, but neither excerpt nor carets.
    const std::string listing =
        run({{"/p/a.bmx",
              {{1, 3, 1, "expanded", "\ta,b", {}, Shown::ExpandedLine},
               {2, 2, 6, "stored", "\tx  m_a", {}, Shown::StoredLine},
               {3, 8, 3, "to the end", "\tConst\tlow = 1", {}, Shown::StoredLineToEnd},
               {4, 2, 4, "no line", "\tElse", {}, Shown::NoLine}}}});
    EXPECT_EQ(listing,
              "Inspecting 1 file\nC\n\nOffenses:\n\n"
              "a.bmx:1:6: C: expanded\n    a,b\n     ^\n"
              "a.bmx:2:2: C: stored\n\tx  m_a\n\t^^^^^^\n"
              "a.bmx:3:8: C: to the end\n\tConst\tlow\n\t     \t^^^\n"
              "a.bmx:4:2: C: no line\n"
              "\n1 file inspected, 4 offenses detected\n");
}

TEST_F(SimpleReporterTest, CaretRowTable) {
    struct Case {
        int column, length;
        const char* row;
    };
    // The row is column - 1 + length characters wide, with blanks up to the column and carets
    // after it; a width of zero or less gives an empty row. For 5 and 3 the width is 7, four
    // blanks and three carets. For 3 and -1 it is 1, so the negative length eats one of the two
    // blanks. The last two cases sit at the limits of int, where taking 1 from the smallest column
    // would overflow.
    const Case cases[] = {
        {1, 1, "^"},
        {5, 3, "    ^^^"},
        {1, 0, ""},
        {0, 3, "^^"},
        {-2, 5, "^^"},
        {-5, 3, ""},
        {0, 0, ""},
        {3, -1, " "},
        {2, -5, ""},
        {10, 2, "         ^^"},
        {2147483647, -2147483647, ""},
        {-2147483647 - 1, 2147483647, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.length));
        out().clear();
        // Called directly, the helper always ends its row with a line feed. Whether a row is
        // wanted is decided before it: column 0 with length 3 gives two carets here but no row in
        // a listing.
        reporter._highlightLocation(c.column, c.length);
        EXPECT_EQ(WithLineFeeds(out().text), std::string(c.row) + "\n");
    }
}

// On a terminal a source line or a file name must not drive it: control bytes other than tab are
// shown escaped, and the caret row makes room for the escaped form.
class SimpleReporterOnATerminalTest : public SimpleReporterTest {
  protected:
    // ConsoleTest::SetUp asks this when it creates the capture, so the override takes effect
    // before the reporter prints anything.
    bool terminal() const override { return true; }
};

TEST_F(SimpleReporterOnATerminalTest, ControlBytesAreShownEscaped) {
    // The marked abc starts at byte 12. Before the tab stand the escape byte, eight plain
    // characters and the bell; each control byte is shown as four characters, so the caret row
    // needs 4 + 8 + 4 = 16 blanks, and then the tab itself.
    const std::string listing =
        run({{"/p/a\x1b[2J.bmx", {{1, 12, 3, "m\x1b[0m", "\x1b]0;pwned\x07\tabc\x7f"}}}});
    EXPECT_NE(listing.find("a\\x1b[2J.bmx"), std::string::npos) << listing;
    EXPECT_NE(listing.find(": m\\x1b[0m"), std::string::npos) << listing;
    EXPECT_NE(listing.find("\n\\x1b]0;pwned\\x07\tabc\\x7f\n" + std::string(16, ' ') + "\t^^^\n"),
              std::string::npos)
        << listing;
    // Nothing but the colour sequences is left of the escape bytes.
    std::string plain = listing;
    // Each sequence is taken up to the next m and must hold nothing but digits and semicolons
    // between its ends. An escape that leaked from the file name would run on through the J and
    // fail the assertion.
    for (std::size_t at; (at = plain.find("\x1b[")) != std::string::npos;) {
        const std::size_t end = plain.find('m', at);
        ASSERT_NE(end, std::string::npos);
        const std::string sequence = plain.substr(at, end + 1 - at);
        ASSERT_EQ(sequence.find_first_not_of("\x1b[0123456789;m"), std::string::npos) << sequence;
        plain.erase(at, end + 1 - at);
    }
    EXPECT_EQ(plain.find_first_of("\x1b\x07\x7f"), std::string::npos) << plain;
}

TEST_F(SimpleReporterTest, PluralizeTable) {
    struct Case {
        const char* text;
        int count;
        const char* result;
    };
    // The count replaces %d wherever it stands, and an s is added at the very end unless the count
    // is exactly 1, so -1 is plural too. Other percent signs are plain text: %x% with 2 just gains
    // an s.
    const Case cases[] = {
        {"%d file", 0, "0 files"},  {"%d file", 1, "1 file"},
        {"%d file", 2, "2 files"},  {"%d file", -1, "-1 files"},
        {"%d of %d", 3, "3 of 3s"}, {"no number", 1, "no number"},
        {"%x%", 2, "%x%s"},         {"%d offense", 10, "10 offenses"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reporter._pluralize(c.text, c.count), c.result) << c.text << " " << c.count;
}

TEST_F(SimpleReporterTest, SortComparesLinesOnly) {
    Offense a, b;
    a.line = 3, b.line = 7;
    a.byteColumn = 9, b.byteColumn = 1;
    // The result is three-way, negative, positive or zero, and not a yes or no, so it cannot serve
    // as a less-than predicate as it is. Equal lines give 0 even though the columns are 9 and 1,
    // which leaves their order to the sort.
    EXPECT_EQ(SimpleReporter::SortOffenseByLineNumber(a, b), -1);
    EXPECT_EQ(SimpleReporter::SortOffenseByLineNumber(b, a), 1);
    b.line = 3;
    EXPECT_EQ(SimpleReporter::SortOffenseByLineNumber(a, b), 0);
}

TEST_F(SimpleReporterTest, LexicalErrorsShowABrightRedE) {
    const std::string listing = run({{"/p/a.bmx",
                                      {{2, 3, 1, "Unterminated string", "a \"b", Severity::Error},
                                       {2, 1, 0, "A rule's finding", ""}}}});
    EXPECT_NE(listing.find("a.bmx:2:3: E: Unterminated string\na \"b\n  ^\n"), std::string::npos);
    EXPECT_NE(listing.find("a.bmx:2:1: C: A rule's finding\n"), std::string::npos);

    // The E is bright red (12), the C of a finding yellow (6): after the progress mark, the
    // file name and before the count.
    out().clear();
    // Only the base class's halves are called, for a new capture and reset colours. Running this
    // fixture's own SetUp again would store /p as the directory to go back to.
    ConsoleTest::TearDown();
    ConsoleTest::SetUp();
    reporter = SimpleReporter();
    run({{"/p/e.bmx", {{1, 0, 0, "m", "", Severity::Error}}}});
    // The progress mark stays bright yellow (14) for an error; only the letter in the listing
    // changes from 6 to 12.
    EXPECT_EQ(out().attributes, (std::vector<int>{14, 7, 11, 7, 12, 7, 12, 7}));
}

TEST_F(SimpleReporterTest, PercentInFileNamesAndMessagesIsShownLiterally) {
    // The reporter must not take text from files as a format or as colour markup: %n, %r and the
    // doubled percent have to come out unchanged.
    const std::string listing =
        run({{"/p/100%n.bmx", {{1, 1, 1, "50% of %r%% done%", "x = 5%r"}}}});
    EXPECT_NE(listing.find("100%n.bmx:1:1: C: 50% of %r%% done%\nx = 5%r\n^\n"), std::string::npos)
        << listing;
}

TEST_F(SimpleReporterTest, AnUnmarkedOffenseShowsItsExcerptWithoutACaretRow) {
    // Length 0 suppresses the carets although column 4 is valid. The blank line after the excerpt
    // belongs to the summary.
    const std::string listing = run({{"/p/a.bmx", {{3, 4, 0, "m", "line three"}}}});
    EXPECT_EQ(listing,
              "Inspecting 1 file\nC\n\nOffenses:\n\na.bmx:3:4: C: m\nline three\n\n"
              "1 file inspected, 1 offense detected\n");
}

TEST_F(SimpleReporterTest, AnOffenseWithoutAFileStillPrints) {
    FileReport file;
    file.offenses.push_back(std::make_unique<Offense>());
    file.offenses.back()->message = "m";
    reporter.beforeScan({""});
    out().clear();
    ConsoleWrite(reporter.renderFile(file));
    EXPECT_EQ(WithLineFeeds(out().text), ":0:0: C: m\n");
}

}  // namespace
