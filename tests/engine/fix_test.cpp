// The shared applier (edits placed on a file's own bytes), the fix loop and the unified diff.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/warnings.h"
#include "engine/base_reporter.h"
#include "engine/base_rule.h"
#include "engine/edit.h"
#include "engine/file_inspector.h"
#include "engine/fixer.h"
#include "engine/runner.h"
#include "engine/unified_diff.h"
#include "lexer/source_file.h"
#include "lexer/t_lexer.h"
#include "lexer/t_token.h"
#include "support/scratch_dir.h"

namespace {

struct ApplyCase {
    const char* name;
    std::string bytes;
    std::vector<Edit> edits;
    std::string expected;
};

const ApplyCase kApplyCases[] = {
    {"replace in a plain line", "a,b\n", {{1, 2, 1, ", "}}, "a, b\n"},
    {"insert before a column and append at the end",
     "ab\ncd\n",
     {{1, 2, 0, "-"}, {2, 3, 0, "!"}},
     "a-b\ncd!\n"},
    {"carriage returns stay where they are",
     "x  \r\ny,z\r\n",
     {{1, 2, 2, ""}, {2, 2, 1, ", "}},
     "x\r\ny, z\r\n"},
    {"an append lands before the carriage return", "ab\r\n", {{1, 3, 0, "c"}}, "abc\r\n"},
    {"the byte-order mark is not part of line 1",
     "\xEF\xBB\xBF"
     "a+b\n",
     {{1, 2, 1, " + "}},
     "\xEF\xBB\xBF"
     "a + b\n"},
    {"no final line feed stays so", "a  ", {{1, 2, 2, ""}}, "a"},
    {"a zero byte ends a line",
     std::string("a\0b,c\n", 6),
     {{2, 2, 1, ", "}},
     std::string("a\0b, c\n", 7)},
    {"bytes above 127 are single bytes", "\xC3\xA9,x\n", {{1, 3, 1, ", "}}, "\xC3\xA9, x\n"},
    {"edits apply in place whatever their order",
     "a,b,c\n",
     {{1, 4, 1, ", "}, {1, 2, 1, ", "}},
     "a, b, c\n"},
    {"an overlapping edit is left out", "abcd\n", {{1, 1, 3, "X"}, {1, 2, 1, "Y"}}, "Xd\n"},
    {"a second insertion at the same byte is left out",
     "ab\n",
     {{1, 2, 0, "1"}, {1, 2, 0, "2"}},
     "a1b\n"},
    {"an insertion right after a replaced span is kept",
     "abc\n",
     {{1, 1, 2, "X"}, {1, 3, 0, "Y"}},
     "XYc\n"},
    {"edits outside the text are left out",
     "ab\n",
     {{0, 1, 0, "x"}, {2, 1, 0, "x"}, {1, 4, 0, "x"}, {1, 2, 2, "x"}, {1, 0, 0, "x"}},
     "ab\n"},
    {"a span across a carriage return inside a line is left out",
     "a\rb\n",
     {{1, 1, 2, "X"}},
     "a\rb\n"},
};

TEST(EditSetTest, EditsLandOnTheOriginalBytes) {
    for (const ApplyCase& c : kApplyCases)
        EXPECT_EQ(ApplyEdits(c.bytes, c.edits), c.expected) << c.name;
}

TEST(EditSetTest, AFixIsTakenWholeOrNotAtAll) {
    const std::string bytes = "abcdef\n";
    EditSet set(bytes);
    EXPECT_TRUE(set.add({{1, 2, 1, "B"}}));
    // The second edit of this fix clashes with the one taken, so neither is made.
    EXPECT_FALSE(set.add({{1, 5, 1, "E"}, {1, 2, 0, "x"}}));
    // Two edits of one fix that clash with each other.
    EXPECT_FALSE(set.add({{1, 4, 1, "D"}, {1, 4, 0, "d"}}));
    EXPECT_TRUE(set.add({{1, 6, 1, "F"}, {1, 4, 1, "D"}}));
    EXPECT_EQ(set.apply(), "aBcDeF\n");
    const std::vector<ByteEdit> placed = {{1, 1, "B"}, {3, 1, "D"}, {5, 1, "F"}};
    EXPECT_EQ(set.edits(), placed);
}

// A fix keeps its first edit in place and moves to a vector at the second: every size reads back
// its edits in order, copied or moved, and what it was moved from is empty.
TEST(FixTest, EditsReadBackInOrderAtEverySize) {
    const std::vector<Edit> edits = {{1, 1, 0, "a"}, {2, 2, 1, "b"}, {3, 3, 2, "c"}};
    for (std::size_t count = 0; count <= edits.size(); ++count) {
        Fix fix;
        for (std::size_t i = 0; i < count; ++i)
            fix.push_back(edits[i]);
        const std::vector<Edit> expected(edits.begin(), edits.begin() + long(count));
        EXPECT_EQ(std::vector<Edit>(fix.begin(), fix.end()), expected) << count;
        const Fix copy = fix;
        EXPECT_EQ(copy, fix) << count;
        Fix moved = std::move(fix);
        EXPECT_EQ(std::vector<Edit>(moved.begin(), moved.end()), expected) << count;
        EXPECT_TRUE(fix.empty()) << count;
        fix = std::move(moved);
        EXPECT_EQ(fix.size(), count);
        EXPECT_TRUE(moved.empty()) << count;
    }
}

// A rule that puts `prefix` before every line (only once, or again and again), as a stand-in
// for rules whose fixes need several passes or never settle.
class PrefixRule : public BaseRule {
  public:
    explicit PrefixRule(std::string prefix, bool once) : _prefix(std::move(prefix)), _once(once) {
        name = "test/prefix";
    }
    void checkFile(const SourceFile& file) override {
        const auto& lines = file.getLines();
        for (size_t n = 0; n + 1 < lines.size(); ++n) {
            if (_once && lines[n].find(_prefix) != std::string::npos) continue;
            report(file, Severity::Convention, "prefix", {int(n) + 1, 1, 0},
                   {{int(n) + 1, 1, 0, _prefix}});
        }
    }

  private:
    std::string _prefix;
    bool _once;
};

// Offers to turn every name `a` into `b`: a change of tokens that no pass may keep.
class RenameRule : public BaseRule {
  public:
    RenameRule() { name = "test/rename"; }
    void checkToken(const TToken& token, const TLexer&, int, const SourceFile& file) override {
        if (token.kind == TokenKind::Id && token.ToString() == "a")
            report(file, Severity::Convention, "rename", {token.line, token.column, 1},
                   {{token.line, token.column, 1, "b"}});
    }
};

// Offers a blank after a comma that lacks one, the way the comma rule does.
class CommaRule : public BaseRule {
  public:
    CommaRule() { name = "test/comma"; }
    void checkToken(const TToken& token, const TLexer&, int, const SourceFile& file) override {
        const std::string_view line = file.getLine(token.line - 1);
        if (token.kind == TokenKind::Comma && line[size_t(token.column)] != ' ')
            report(file, Severity::Convention, "comma", {token.line, token.column, 1},
                   {{token.line, token.column, 1, ", "}});
    }
};

TEST(FixTextTest, PassesRepeatUntilNothingIsOffered) {
    // Two rules whose fixes clash at the start of each line: one is made per pass.
    PrefixRule first(" ", true);
    PrefixRule second("\t", true);
    FileInspector inspector;
    inspector.addRules({&first, &second});
    const FixResult result = FixText(inspector, "/tmp/a.bmx", "x\r\ny\r\n");
    EXPECT_EQ(result.outcome, FixResult::Outcome::Settled);
    EXPECT_TRUE(result.changed);
    EXPECT_EQ(result.bytes, "\t x\r\n\t y\r\n");
    EXPECT_EQ(result.passes, 2);
    ASSERT_EQ(result.offenses.size(), 4u);
    for (const auto& offense : result.offenses)
        EXPECT_TRUE(offense->corrected);
}

TEST(FixTextTest, ATextThatNeverSettlesStopsAfterTheLastPass) {
    PrefixRule rule(" ", false);
    FileInspector inspector;
    inspector.addRules({&rule});
    const FixResult result = FixText(inspector, "/tmp/a.bmx", "x\n", 3);
    EXPECT_EQ(result.outcome, FixResult::Outcome::Unsettled);
    EXPECT_EQ(result.bytes, "   x\n");
    EXPECT_EQ(result.passes, 3);
    // Three corrected, and the one still on offer.
    ASSERT_EQ(result.offenses.size(), 4u);
    EXPECT_FALSE(result.offenses.back()->corrected);
}

TEST(FixTextTest, AFixThatChangesNoByteSettlesTheText) {
    PrefixRule rule("", false);
    FileInspector inspector;
    inspector.addRules({&rule});
    const FixResult result = FixText(inspector, "/tmp/a.bmx", "x\n");
    EXPECT_EQ(result.outcome, FixResult::Outcome::Settled);
    EXPECT_FALSE(result.changed);
    ASSERT_EQ(result.offenses.size(), 1u);
    EXPECT_FALSE(result.offenses[0]->corrected);
}

TEST(FixTextTest, APassThatWouldChangeTheTokensIsNotKept) {
    RenameRule rename;
    CommaRule comma;
    FileInspector inspector;
    inspector.addRules({&comma, &rename});
    const FixResult result = FixText(inspector, "/tmp/a.bmx", "f(a,c)\n");
    EXPECT_EQ(result.outcome, FixResult::Outcome::Unsafe);
    EXPECT_FALSE(result.changed);
    EXPECT_EQ(result.bytes, "f(a,c)\n");
    ASSERT_EQ(result.offenses.size(), 2u);
    EXPECT_FALSE(result.offenses[0]->corrected);
    EXPECT_FALSE(result.offenses[1]->corrected);
}

TEST(FixTextTest, AfterALexicalErrorOnlyTheLineFixesAreMade) {
    PrefixRule lines("\t", true);
    CommaRule comma;
    FileInspector inspector;
    inspector.addRules({&lines, &comma});
    // The comma stands before the error, but a file that does not scan gets no token fixes.
    const FixResult result = FixText(inspector, "/tmp/a.bmx", "f(a,c)\ns$ = \"open\n");
    EXPECT_EQ(result.bytes, "\tf(a,c)\n\ts$ = \"open\n");
}

TEST(FixTextTest, TokensCompareWithoutNameCaseAndCommentLineEnds) {
    struct Case {
        const char* before;
        const char* after;
        bool same;
    };
    const Case cases[] = {
        {"Const abc = 1\n", "Const ABC = 1\n", true},
        {"x = a+b ' sum  \n", "x = a + b ' sum\n", true},
        {"Rem  \n text \t\nEnd Rem\n", "Rem\n text\nEnd Rem\n", true},
        {"x = \"ab\"\n", "x = \"AB\"\n", false},
        {"' a b\n", "' a  b\n", false},
        {"x = a\n", "x = b\n", false},
        {"x = 1\n", "x = 1.\n", false},
        {"x = a\n", "x = a.\n", false},
        {"s = \"open\n", "s = 1\n", false},
    };
    for (const Case& c : cases) {
        TLexer before;
        before.InitWithSource(c.before);
        before.Run();
        TLexer after;
        after.InitWithSource(c.after);
        after.Run();
        EXPECT_EQ(SameTokens(before, after), c.same) << c.before << " / " << c.after;
    }
}

TEST(UnifiedDiffTest, HunksKeepTheBytesOfEveryLine) {
    EXPECT_EQ(UnifiedDiff("a.bmx", "x\n", "x\n"), "");
    EXPECT_EQ(UnifiedDiff("a.bmx", "1\n2\n3\n4\n5\na,b\r\n7\n", "1\n2\n3\n4\n5\na, b\r\n7\n"),
              "--- a.bmx\t\n+++ a.bmx\t\n@@ -3,5 +3,5 @@\n 3\n 4\n 5\n-a,b\r\n+a, b\r\n 7\n");
    EXPECT_EQ(
        UnifiedDiff("a.bmx", "a \nb", "a\nb"),
        "--- a.bmx\t\n+++ a.bmx\t\n@@ -1,2 +1,2 @@\n-a \n+a\n b\n\\ No newline at end of file\n");
    // Changes seven lines apart share a hunk; eight apart they do not.
    std::string before;
    std::string after;
    for (int i = 1; i <= 20; ++i) {
        const bool changed = i == 2 || i == 9 || i == 17;
        before += std::to_string(i) + "\n";
        after += std::to_string(i) + (changed ? "!\n" : "\n");
    }
    const std::string diff = UnifiedDiff("a.bmx", before, after);
    EXPECT_NE(diff.find("@@ -1,12 +1,12 @@\n"), std::string::npos) << diff;
    EXPECT_NE(diff.find("@@ -14,7 +14,7 @@\n"), std::string::npos) << diff;
}

// Another program saves the file while it is being fixed: the comma rule's first look at the file
// stands in for that moment.
class SavingRule : public CommaRule {
  public:
    explicit SavingRule(std::string saved) : _saved(std::move(saved)) {}
    void checkFile(const SourceFile& file) override {
        if (!_done) std::ofstream(file.path(), std::ios::binary) << _saved;
        _done = true;
    }

  private:
    std::string _saved;
    bool _done = false;
};

// Lines of warnings while alive.
struct WarningLines {
    std::vector<std::string> lines;
    WarningSink previous;
    WarningLines() {
        previous = SetWarningSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~WarningLines() { SetWarningSink(previous); }
};

TEST(RunnerFixTest, AFileChangedOnDiskMeanwhileIsNotOverwritten) {
    ScratchDir dir;
    const std::string path = dir.file("a.bmx", "f(a,b)\n");
    SavingRule rule("f(a,b,c)\n");
    CollectingReporter reporter;
    WarningLines warnings;
    Runner runner;
    runner.setReporter(&reporter).setSources({path}).setRules({&rule});
    runner.setFixMode(FixMode::Write);
    EXPECT_EQ(runner.execute().unreadable, 0u);
    EXPECT_EQ(dir.read("a.bmx"), "f(a,b,c)\n");
    EXPECT_EQ(warnings.lines,
              std::vector<std::string>{"Warning: " + path +
                                       ": changed on disk while being fixed; not overwritten"});
    // The listing tells what the file held when it was read, nothing corrected.
    ASSERT_EQ(reporter.offenseCount(), 1u);
    EXPECT_FALSE(reporter.offenses()[0]->corrected);
}

TEST(RunnerFixTest, DiffModeWritesNothingAndGathersTheDiff) {
    ScratchDir dir;
    const std::string path = dir.file("sub/a.bmx", "f(a,b)\n");
    CommaRule rule;
    CollectingReporter reporter;
    Runner runner;
    runner.setReporter(&reporter).setSources({path}).setRules({&rule});
    runner.setFixMode(FixMode::Diff);
    const RunResult result = runner.execute();
    EXPECT_EQ(result.unreadable, 0u);
    EXPECT_EQ(dir.read("sub/a.bmx"), "f(a,b)\n");
    // Outside the launch directory the full path names the file.
    EXPECT_EQ(result.diff,
              "--- " + path + "\t\n+++ " + path + "\t\n@@ -1,1 +1,1 @@\n-f(a,b)\n+f(a, b)\n");
    ASSERT_EQ(reporter.offenseCount(), 1u);
    EXPECT_TRUE(reporter.offenses()[0]->corrected);
}

TEST(RunnerFixTest, AFixThatNeverSettlesIsWrittenAsAfterItsLastPassWithAWarning) {
    ScratchDir dir;
    const std::string path = dir.file("a.bmx", "x\n");
    PrefixRule rule(" ", false);
    CollectingReporter reporter;
    WarningLines warnings;
    Runner runner;
    runner.setReporter(&reporter).setSources({path}).setRules({&rule});
    runner.setFixMode(FixMode::Write);
    EXPECT_EQ(runner.execute().unreadable, 0u);
    EXPECT_EQ(dir.read("a.bmx"), std::string(kMaxFixPasses, ' ') + "x\n");
    EXPECT_EQ(warnings.lines, std::vector<std::string>{"Warning: " + path +
                                                       ": fixes still on offer after 10 passes; "
                                                       "the file is left as after the last one"});
}

}  // namespace
