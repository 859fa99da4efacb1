// The engine's records and bases: how the base reporter files offenses, the offense setters, and
// the rule base's switches, token skipping and path to the reporter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base_reporter.h"
#include "engine/base_rule.h"
#include "engine/offense.h"
#include "engine_test_support.h"

namespace {

SourceFile fileAt(const std::string& path) {
    SourceFile file;
    file.path = path;
    file.name = path.substr(path.rfind('/') + 1);
    return file;
}

std::vector<std::string> messagesOf(const std::vector<Offense*>& offenses) {
    std::vector<std::string> messages;
    for (const Offense* o : offenses)
        messages.push_back(o->_message);
    return messages;
}

TEST(BaseReporterTest, OffensesAreKeptInOrderAndGroupedByTheExactPath) {
    const SourceFile a = fileAt("/src/A.bmx");
    const SourceFile b = fileAt("/src/b.bmx");
    BaseReporter reporter;
    reporter.addFileOffense(a, Offense::Create(&a, "a1", 0));
    reporter.addFileOffense(b, Offense::Create(&b, "b1", 0));
    reporter.addFileOffense(a, Offense::Create(&a, "a2", 0));

    ASSERT_EQ(reporter._reportedOffenses.size(), 3u);
    EXPECT_EQ(reporter._reportedOffenses[1]->_message, "b1");
    EXPECT_EQ(messagesOf(reporter._fileOffenses["/src/A.bmx"]),
              (std::vector<std::string>{"a1", "a2"}));
    EXPECT_TRUE(reporter.fileHasOffenses("/src/A.bmx"));
    EXPECT_FALSE(reporter.fileHasOffenses("/src/a.bmx")) << "letter case counts";
    EXPECT_FALSE(reporter.fileHasOffenses("/src/A.bmx/"));
    EXPECT_FALSE(reporter.hidesBanner());
}

TEST(BaseReporterTest, FilesWithoutOffensesHaveNoEntryAndTheFileArgumentDecidesTheGroup) {
    const SourceFile a = fileAt("/src/a.bmx");
    const SourceFile other = fileAt("/src/other.bmx");
    BaseReporter reporter;
    reporter.beforeScan({"/src/a.bmx", "/src/clean.bmx"});
    reporter.beforeFileScan("/src/clean.bmx");
    reporter.afterFileScan("/src/clean.bmx");
    reporter.addFileOffense(a, Offense::Create(&other, "m", 0));
    reporter.afterScan();
    EXPECT_EQ(reporter._fileOffenses.size(), 1u);
    EXPECT_EQ(reporter._fileOffenses.count("/src/clean.bmx"), 0u);
    EXPECT_TRUE(reporter.fileHasOffenses("/src/a.bmx"));
    EXPECT_FALSE(reporter.fileHasOffenses("/src/other.bmx"));
}

TEST(BaseReporterTest, ReportOffenseBuildsAnUnmarkedOffenseThroughTheOverride) {
    const SourceFile a = fileAt("/src/a.bmx");
    CallLog log;
    RecordingReporter reporter(log);
    reporter.reportOffense(a, 3, 4, "message", 2, "line three");
    EXPECT_EQ(log, (CallLog{"offense message"})) << "addFileOffense is reached virtually";
    ASSERT_EQ(reporter._reportedOffenses.size(), 1u);
    const Offense& o = *reporter._reportedOffenses[0];
    EXPECT_EQ(o._source.get(), &a);
    EXPECT_EQ(o._line, 3);
    EXPECT_EQ(o._column, 4);
    EXPECT_EQ(o._severity, 2);
    EXPECT_EQ(o._excerpt, "line three");
    EXPECT_EQ(o._length, 0);
}

TEST(OffenseTest, CreateSetsOnlyFileMessageAndSeverity) {
    const SourceFile a = fileAt("/src/a.bmx");
    const auto o = Offense::Create(&a, "m", 0);
    EXPECT_EQ(o->_source.get(), &a);
    EXPECT_EQ(o->_message, "m");
    EXPECT_EQ(o->_line, 0);
    EXPECT_EQ(o->_column, 0);
    EXPECT_EQ(o->_length, 0);
    EXPECT_EQ(o->getExcerpt(), "");
}

TEST(OffenseTest, SettersChainAndTokenLocationKeepsTheLength) {
    TLexer lexer;
    lexer.InitWithSource("\n  Foo\n");
    lexer.Run();
    const TToken* foo = nullptr;
    for (int i = 0; i < lexer.NumTokens() && !foo; ++i)
        if (lexer.GetToken(i)->kind == TToken::TOK_ID) foo = lexer.GetToken(i);
    ASSERT_NE(foo, nullptr);

    Offense o;
    o.setLocation(9, 9, 3).setLocationFromToken(*foo).setExcerpt("  Foo");
    EXPECT_EQ(o._line, 2);
    EXPECT_EQ(o._column, 3);
    EXPECT_EQ(o._length, 3) << "the token's position leaves the length alone";
    EXPECT_EQ(o.setExcerptLength(5)._length, 5);
    EXPECT_EQ(o.getExcerpt(), "  Foo");
}

TEST(BaseRuleTest, SwitchesAndDefaults) {
    BaseRule rule;
    EXPECT_FALSE(rule.isDisabled());
    EXPECT_EQ(rule._reporter, nullptr);
    rule.disable();
    EXPECT_TRUE(rule.isDisabled());
    rule.enable();
    EXPECT_FALSE(rule.isDisabled());
    rule.setEnabled(false);
    EXPECT_TRUE(rule.isDisabled());
    rule.setEnabled(true);
    EXPECT_FALSE(rule.isDisabled());
}

TEST(BaseRuleTest, AddFileOffenseGoesToTheReporterOrNowhere) {
    const SourceFile a = fileAt("/src/a.bmx");
    BaseRule rule;
    rule.addFileOffense(a, Offense::Create(&a, "dropped", 0));  // no reporter yet: no crash
    BaseReporter reporter;
    rule._reporter = &reporter;
    rule.addFileOffense(a, Offense::Create(&a, "kept", 0));
    ASSERT_EQ(reporter._reportedOffenses.size(), 1u);
    EXPECT_EQ(reporter._reportedOffenses[0]->_message, "kept");
    EXPECT_TRUE(reporter.fileHasOffenses("/src/a.bmx"));
}

class NextTokenTest : public ::testing::Test {
  protected:
    // "a" NL NL NL ' comment NL "b" NL EOF.
    void SetUp() override {
        lexer.InitWithSource("a\n\n\n' note\nb\n");
        lexer.Run();
        n = lexer.NumTokens();
        for (int i = 0; i < n; ++i)
            kinds.push_back(lexer.GetToken(i)->kind);
    }
    int indexOf(int kind, int from = 0) const {
        for (int i = from; i < n; ++i)
            if (kinds[static_cast<size_t>(i)] == kind) return i;
        return -1;
    }
    TLexer lexer;
    int n = 0;
    std::vector<int> kinds;
};

TEST_F(NextTokenTest, SkipsNewlinesOnlyAndStartsAtTheGivenIndex) {
    BaseRule rule;
    const int a = indexOf(TToken::TOK_ID);
    const int comment = indexOf(TToken::TOK_LINE_COMMENT);
    ASSERT_EQ(a, 0);
    ASSERT_GT(comment, a + 2) << "a run of newline tokens lies between";
    for (int i = a + 1; i < comment; ++i)
        ASSERT_EQ(kinds[static_cast<size_t>(i)], TToken::TOK_NEWLINE);

    EXPECT_EQ(rule.getNextNoneEmptyToken(lexer, a), lexer.GetToken(a)) << "the token itself";
    EXPECT_EQ(rule.getNextNoneEmptyToken(lexer, a + 1), lexer.GetToken(comment));
    EXPECT_EQ(rule.getNextNoneEmptyToken(lexer, comment - 1), lexer.GetToken(comment));
    EXPECT_EQ(rule.getNextNoneEmptyToken(lexer, comment), lexer.GetToken(comment))
        << "comments are not skipped";
    EXPECT_EQ(rule.getNextNoneEmptyToken(lexer, n), nullptr);
    EXPECT_EQ(rule.getNextNoneEmptyToken(lexer, n + 5), nullptr);
}

TEST_F(NextTokenTest, PastTheLastNonNewlineTokenGivesNoneAndEndOfFileIsAToken) {
    BaseRule rule;
    // The scanner ends every list with the end-of-file token, which is returned like any other.
    ASSERT_EQ(kinds.back(), TToken::TOK_EOF);
    EXPECT_EQ(rule.getNextNoneEmptyToken(lexer, n - 2), lexer.GetToken(n - 1));

    // A token list that ends in newline tokens (filled by hand: the scanner makes none such).
    TLexer newlines;
    newlines._tokens = {TToken(TToken::TOK_ID, nullptr, nullptr, 1, 1),
                        TToken(TToken::TOK_NEWLINE, nullptr, nullptr, 1, 2),
                        TToken(TToken::TOK_NEWLINE, nullptr, nullptr, 2, 1)};
    EXPECT_EQ(rule.getNextNoneEmptyToken(newlines, 1), nullptr);
    EXPECT_EQ(rule.getNextNoneEmptyToken(newlines, 0), newlines.GetToken(0));

    struct SkipsComments : BaseRule {
        bool _tokenIsWhitespace(const TToken& token) const override {
            return token.kind == TToken::TOK_NEWLINE || token.kind == TToken::TOK_LINE_COMMENT;
        }
    } skipping;
    const int b = indexOf(TToken::TOK_ID, 1);
    ASSERT_GT(b, 0);
    EXPECT_EQ(skipping.getNextNoneEmptyToken(lexer, 1), lexer.GetToken(b))
        << "an override of _tokenIsWhitespace decides what is skipped";
}

}  // namespace
