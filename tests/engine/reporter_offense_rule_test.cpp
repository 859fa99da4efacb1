// The engine's records and bases: how the offense collector files offenses, the offense setters,
// and the rule base's switches, token skipping and path to the reporter.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/base_rule.h"
#include "engine/offense.h"
#include "engine/offense_collector.h"
#include "engine_test_support.h"

namespace {

// Takes the name from what follows the last slash. Without a slash rfind gives npos, and npos + 1
// wraps to 0, so the whole path becomes the name.
SourceFile fileAt(const std::string& path) {
    return SourceFile(path.substr(path.rfind('/') + 1), path, "");
}

// Hands over the file's info(), not the SourceFile itself, which is what lets an offense outlive
// the file it was made from.
std::unique_ptr<Offense> offenseOf(const SourceFile& file, std::string message) {
    return std::make_unique<Offense>(file.info(), "test/rule", Severity::Convention,
                                     std::move(message), Location{});
}

std::vector<std::string> messagesOf(const std::vector<Offense*>& offenses) {
    std::vector<std::string> messages;
    for (const Offense* o : offenses)
        messages.push_back(o->message);
    return messages;
}

// The offense of b comes between the two of a: the full list must keep that order, while the
// grouping by path must bring a1 and a2 together.
TEST(OffenseCollectorTest, OffensesAreKeptInOrderAndGroupedByTheExactPath) {
    const SourceFile a = fileAt("/src/A.bmx");
    const SourceFile b = fileAt("/src/b.bmx");
    OffenseCollector reporter;
    reporter.addOffense(offenseOf(a, "a1"));
    reporter.addOffense(offenseOf(b, "b1"));
    reporter.addOffense(offenseOf(a, "a2"));

    ASSERT_EQ(reporter.offenseCount(), 3u);
    EXPECT_EQ(reporter.offenses()[1]->message, "b1");
    EXPECT_EQ(messagesOf(reporter.fileOffenses().at("/src/A.bmx")),
              (std::vector<std::string>{"a1", "a2"}));
    EXPECT_TRUE(reporter.fileHasOffenses("/src/A.bmx"));
    EXPECT_FALSE(reporter.fileHasOffenses("/src/a.bmx")) << "letter case counts";
    EXPECT_FALSE(reporter.fileHasOffenses("/src/A.bmx/"));
}

TEST(OffenseCollectorTest, FilesWithoutOffensesHaveNoEntry) {
    const SourceFile a = fileAt("/src/a.bmx");
    OffenseCollector reporter;
    reporter.addOffense(offenseOf(a, "m"));
    EXPECT_EQ(reporter.fileOffenses().size(), 1u);
    // Uses count because a lookup with at() would throw for a path that has no entry.
    EXPECT_EQ(reporter.fileOffenses().count("/src/clean.bmx"), 0u);
    EXPECT_TRUE(reporter.fileHasOffenses("/src/a.bmx"));
}

TEST(OffenseTest, StaysValidAfterItsFileIsGone) {
    std::unique_ptr<Offense> offense;
    {
        // The inner block destroys the SourceFile before the checks, so name and path must come
        // from the record the offense holds.
        const SourceFile file("a.bmx", "/src/a.bmx", "Type Foo\nEnd Type\n");
        offense = offenseOf(file, "m");
    }
    ASSERT_NE(offense->file, nullptr);
    EXPECT_EQ(offense->file->name, "a.bmx");
    EXPECT_EQ(offense->path(), "/src/a.bmx");
    EXPECT_EQ(Offense().path(), "") << "an offense of no file";
}

// Offense blocks are kept for reuse by the thread that lets them go: more offenses than it
// keeps, let go of on another thread than the one that made them and made again, are each
// their own.
TEST(OffenseTest, ManyMadeAndLetGoOfOnTwoThreadsAreEachTheirOwn) {
    const SourceFile file = fileAt("/src/a.bmx");
    // Numbering restarts at 0 with each call; the check of the messages below relies on that.
    auto make = [&](std::vector<std::unique_ptr<Offense>>& into, int count) {
        for (int i = 0; i < count; ++i)
            into.push_back(offenseOf(file, std::to_string(i)));
    };
    std::vector<std::unique_ptr<Offense>> made;
    // Joining at once means the vector is never used by two threads at the same time; only the
    // thread that makes or frees the offenses changes.
    std::thread([&] { make(made, 3000); }).join();
    // Lets go of 2000 offenses on this thread that another one made, so the 3000 made next can
    // take up their blocks.
    made.resize(1000);
    std::vector<std::unique_ptr<Offense>> again;
    make(again, 3000);
    // The remaining 1000 are let go on a thread that made none of them, and 500 more are then made
    // here while the 3000 are still alive.
    std::thread([&] { made.clear(); }).join();
    make(again, 500);
    // The first 3000 carry 0 to 2999 and the last 500 start again, so index 3000 must read "0" and
    // index 3499 "499". A block handed out twice would show up as an overwritten message.
    for (std::size_t i = 0; i < again.size(); ++i)
        ASSERT_EQ(again[i]->message.str(), std::to_string(i % 3000)) << i;
    std::set<const Offense*> blocks;
    // A set holds each address once, so it would be smaller than the vector if two living offenses
    // shared a block.
    for (const auto& offense : again)
        blocks.insert(offense.get());
    EXPECT_EQ(blocks.size(), again.size());
}

TEST(BaseRuleTest, SwitchesAndDefaults) {
    BaseRule rule;
    EXPECT_FALSE(rule.isDisabled());
    EXPECT_EQ(rule.reporter(), nullptr);
    rule.disable();
    EXPECT_TRUE(rule.isDisabled());
    rule.enable();
    EXPECT_FALSE(rule.isDisabled());
    // setEnabled takes the opposite sense of isDisabled: false switches the rule off.
    rule.setEnabled(false);
    EXPECT_TRUE(rule.isDisabled());
    rule.setEnabled(true);
    EXPECT_FALSE(rule.isDisabled());
}

TEST(BaseRuleTest, ReportGoesToTheReporterOrNowhereWithTheRulesName) {
    // Passes a fixed location to report, so that the checks below can trace each value into the
    // offense.
    struct Reporting : BaseRule {
        void say(const SourceFile& file, const std::string& message) {
            report(file, Severity::Error, message,
                   {.line = 2, .byteColumn = 3, .byteLength = 4, .shown = Shown::StoredLine});
        }
    } rule;
    rule.name = "lint/example";
    const SourceFile a("a.bmx", "/src/a.bmx", "one\ntwo three\n");
    rule.say(a, "dropped");  // no reporter yet: no crash
    OffenseCollector reporter;
    rule.attach(&reporter);
    rule.say(a, "kept");
    // One, not two: a report made without a reporter is dropped for good and not delivered once
    // one is attached.
    ASSERT_EQ(reporter.offenseCount(), 1u);
    const Offense& o = *reporter.offenses()[0];
    EXPECT_EQ(o.message, "kept");
    EXPECT_EQ(o.rule, "lint/example");
    EXPECT_EQ(o.severity, Severity::Error);
    EXPECT_EQ(o.line, 2);
    // The range, the form of the line to show, and the line it counts in.
    EXPECT_EQ(o.byteColumn, 3);
    // The end column is one past the range: start 3 plus length 4 gives 7.
    EXPECT_EQ(o.byteEndColumn, 7);
    EXPECT_EQ(o.shown, Shown::StoredLine);
    EXPECT_EQ(o.sourceLine, "two three");
    EXPECT_EQ(o.file, a.info());
}

class NextTokenTest : public ::testing::Test {
  protected:
    // "a" NL NL NL ' comment NL "b" NL EOF.
    void SetUp() override {
        lexer.InitWithSource("a\n\n\n' note\nb\n");
        lexer.Run();
        // The count includes the end-of-file token, so n - 1 is its index and n is the first index
        // outside the list.
        n = lexer.NumTokens();
        for (int i = 0; i < n; ++i)
            kinds.push_back(lexer.GetToken(i)->kind);
    }
    // Finds the first token of a kind at or after `from`, or gives -1. Callers assert on the
    // result before using it as an index.
    int indexOf(TokenKind kind, int from = 0) const {
        for (int i = from; i < n; ++i)
            if (kinds[static_cast<size_t>(i)] == kind) return i;
        return -1;
    }
    TLexer lexer;
    int n = 0;
    std::vector<TokenKind> kinds;
};

TEST_F(NextTokenTest, SkipsNewlinesOnlyAndStartsAtTheGivenIndex) {
    BaseRule rule;
    const int a = indexOf(TokenKind::Id);
    const int comment = indexOf(TokenKind::LineComment);
    ASSERT_EQ(a, 0);
    // Makes sure that there is something to skip: with fewer than two newline tokens in between,
    // the checks below would prove little.
    ASSERT_GT(comment, a + 2) << "a run of newline tokens lies between";
    for (int i = a + 1; i < comment; ++i)
        ASSERT_EQ(kinds[static_cast<size_t>(i)], TokenKind::Newline);

    EXPECT_EQ(rule.getNextNoneEmptyToken(lexer, a), lexer.GetToken(a)) << "the token itself";
    EXPECT_EQ(rule.getNextNoneEmptyToken(lexer, a + 1), lexer.GetToken(comment));
    EXPECT_EQ(rule.getNextNoneEmptyToken(lexer, comment - 1), lexer.GetToken(comment));
    EXPECT_EQ(rule.getNextNoneEmptyToken(lexer, comment), lexer.GetToken(comment))
        << "comments are not skipped";
    // An index at or beyond the end gives null instead of reading past the list.
    EXPECT_EQ(rule.getNextNoneEmptyToken(lexer, n), nullptr);
    EXPECT_EQ(rule.getNextNoneEmptyToken(lexer, n + 5), nullptr);
}

TEST_F(NextTokenTest, PastTheLastNonNewlineTokenGivesNoneAndEndOfFileIsAToken) {
    BaseRule rule;
    // The scanner ends every list with the end-of-file token, which is returned like any other.
    ASSERT_EQ(kinds.back(), TokenKind::Eof);
    // Index n - 2 is the newline after "b"; skipping it leads to the end-of-file token.
    EXPECT_EQ(rule.getNextNoneEmptyToken(lexer, n - 2), lexer.GetToken(n - 1));

    // A token list that ends in newline tokens (filled by hand: the scanner makes none such).
    TLexer newlines;
    newlines._tokens = {TToken(TokenKind::Id, nullptr, nullptr, 1, 1),
                        TToken(TokenKind::Newline, nullptr, nullptr, 1, 2),
                        TToken(TokenKind::Newline, nullptr, nullptr, 2, 1)};
    // From index 1 there are only newlines up to the end of the list, so the walk runs out and
    // gives null; from 0 it stops at once on the identifier.
    EXPECT_EQ(rule.getNextNoneEmptyToken(newlines, 1), nullptr);
    EXPECT_EQ(rule.getNextNoneEmptyToken(newlines, 0), newlines.GetToken(0));

    struct SkipsComments : BaseRule {
        bool _tokenIsWhitespace(const TToken& token) const override {
            return token.kind == TokenKind::Newline || token.kind == TokenKind::LineComment;
        }
    } skipping;
    // The search starts at 1 to pass over "a" at index 0, which is an identifier too.
    const int b = indexOf(TokenKind::Id, 1);
    ASSERT_GT(b, 0);
    // From index 1 the walk now passes the newlines, the comment and the newline after it, where
    // the plain rule stopped at the comment.
    EXPECT_EQ(skipping.getNextNoneEmptyToken(lexer, 1), lexer.GetToken(b))
        << "an override of _tokenIsWhitespace decides what is skipped";
}

}  // namespace
