// The inspection loop: the order of the reporter hooks and the rule calls, which rules are called,
// how a file is read into its SourceFile, and what a lexical error or an unreadable file does.
#include <gtest/gtest.h>

#include "collect/text_file.h"
#include "engine/offense_filter.h"

#include <string>
#include <vector>

#include "collect/file_util.h"
#include "core/errors.h"
#include "engine/file_inspector.h"
#include "engine/runner.h"
#include "engine_test_support.h"

namespace {

CallLog run(const std::vector<std::string>& sources, std::vector<BaseRule*> rules,
            BaseReporter* reporter = nullptr) {
    CallLog log;
    RecordingReporter recording(log);
    Runner runner;
    runner.setReporter(reporter ? reporter : &recording)
        .setSources(sources)
        .setRules(std::move(rules));
    runner.execute();
    return log;
}

// The calls one file should cause: every rule's file check, then token by token every rule.
CallLog fileChecks(const std::vector<std::string>& rules, const std::string& name, int tokens) {
    CallLog calls;
    for (const std::string& rule : rules)
        calls.push_back(rule + " file " + name);
    for (int i = 0; i < tokens; ++i)
        for (const std::string& rule : rules)
            calls.push_back(rule + " token " + std::to_string(i));
    return calls;
}

TEST(RunnerTest, EmptySourceListGivesOnlyTheScanHook) {
    CallLog log;
    RecordingRule rule("A", log);
    RecordingReporter reporter(log);
    run({}, {&rule}, &reporter);
    EXPECT_EQ(log, (CallLog{"beforeScan"}));
}

TEST(RunnerTest, EachFileIsReportedAfterItsRulesRanFileChecksFirstThenTokenByToken) {
    ScratchDir dir;
    const std::string text = "Local a:Int = 1\nPrint a\n";
    const std::string first = dir.file("first.bmx", text);
    const std::string second = dir.file("second.bmx", "x\n");
    CallLog log;
    RecordingReporter reporter(log);
    RecordingRule a("A", log);
    RecordingRule b("B", log);
    run({first, second}, {&a, &b}, &reporter);

    CallLog expected{"beforeScan " + first + " " + second};
    for (const std::string& call : fileChecks({"A", "B"}, "first.bmx", tokenCount(text)))
        expected.push_back(call);
    expected.push_back("file " + first);
    for (const std::string& call : fileChecks({"A", "B"}, "second.bmx", tokenCount("x\n")))
        expected.push_back(call);
    expected.push_back("file " + second);
    EXPECT_EQ(log, expected);
    ASSERT_GT(tokenCount(text), 5);
    EXPECT_TRUE(a.sameToken);
}

TEST(RunnerTest, HooksGetThePathTextOfTheSourceList) {
    ScratchDir dir;
    dir.file("sub/x.bmx", "x\n");
    const std::string written = dir.root() + "/sub/./x.bmx";
    CallLog log;
    RecordingReporter reporter(log);
    run({written}, {}, &reporter);
    EXPECT_EQ(log, (CallLog{"beforeScan " + written, "file " + written}));
}

TEST(RunnerTest, AGivenTextIsInspectedInPlaceOfTheFileAndInSourceOrder) {
    ScratchDir dir;
    const std::string onDisk = dir.file("disk.bmx", "Local a:Int = 1\nPrint a\n");
    const std::string given = dir.file("given.bmx", "Local a:Int = 1\nPrint a\n");
    const std::string nowhere = dir.root() + "/nowhere.bmx";
    CallLog log;
    RecordingReporter reporter(log);
    RecordingRule rule("R", log);
    Runner runner;
    runner.setReporter(&reporter).setSources({onDisk}).setRules({&rule});
    runner.addSourceText(given, "x\n").addSourceText(nowhere, "");
    EXPECT_EQ(runner.execute().unreadable, 0u) << "a text for a missing file is no unreadable file";

    CallLog expected{"beforeScan " + onDisk + " " + given + " " + nowhere};
    for (const std::string& call :
         fileChecks({"R"}, "disk.bmx", tokenCount("Local a:Int = 1\nPrint a\n")))
        expected.push_back(call);
    expected.push_back("file " + onDisk);
    for (const std::string& call : fileChecks({"R"}, "given.bmx", tokenCount("x\n")))
        expected.push_back(call);
    expected.push_back("file " + given);
    for (const std::string& call : fileChecks({"R"}, "nowhere.bmx", tokenCount("")))
        expected.push_back(call);
    expected.push_back("file " + nowhere);
    EXPECT_EQ(log, expected);
}

// Sources found by a walk while the run goes are reported as the same list given in advance
// is: the reporter hears of the run once the walk has ended, then of each file in walk order,
// with its place in the listing (its path's rank) and its offenses.
TEST(RunnerTest, SourcesFromAWalkAreReportedAsTheListGivenInAdvance) {
    class RankingReporter : public RecordingReporter {
      public:
        explicit RankingReporter(CallLog& log) : RecordingReporter(log), _log(log) {}
        void addFile(FileReport& file, std::string rendered) override {
            _log.push_back("rank " + std::to_string(file.rank));
            RecordingReporter::addFile(file, std::move(rendered));
        }

      private:
        CallLog& _log;
    };
    ScratchDir dir;
    // Walk order, not the order of the paths: "b/x.bmx" sorts after "b.bmx".
    const std::vector<std::string> sources = {dir.file("b/x.bmx", "x\n"), dir.file("b.bmx", "y\n"),
                                              dir.root() + "/a/missing.bmx",
                                              dir.file("a.bmx", "z\n")};
    for (const int jobs : {1, 4}) {
        CallLog listed;
        RankingReporter listing(listed);
        Runner byList;
        byList.setReporter(&listing).setSources(sources).setJobs(jobs);
        const RunResult expected = byList.execute();

        CallLog walked;
        RankingReporter walking(walked);
        Runner byWalk;
        byWalk.setReporter(&walking).setJobs(jobs).setSourceWalk([&](const auto& add) {
            for (const std::string& source : sources)
                add(source, "");
            EXPECT_TRUE(walked.empty()) << "nothing is reported while the walk goes";
        });
        const RunResult result = byWalk.execute();
        EXPECT_EQ(walked, listed) << jobs;
        ASSERT_GT(walked.size(), 2u);
        EXPECT_EQ(walked[1], "rank 3");  // after the beforeScan entry: b/x.bmx comes last
        EXPECT_EQ(result.files, 4u);
        EXPECT_EQ(result.unreadable, expected.unreadable);
        EXPECT_EQ(result.offenses, expected.offenses);
    }
}

TEST(FileInspectorTest, DisabledRulesAreSkippedAtEveryCall) {
    ScratchDir dir;
    const std::string text = "a b c\n";
    const std::string path = dir.file("x.bmx", text);
    const int n = tokenCount(text);
    ASSERT_GE(n, 4);

    CallLog log;
    RecordingRule off("Off", log);
    RecordingRule stops("Stops", log);
    RecordingRule starts("Starts", log);
    RecordingRule driver("Driver", log);
    off.disable();
    starts.disable();
    // After its own call on token 1 the driver switches "Stops" off and "Starts" on; both take
    // effect from the very next call, within the same token for the rules after it.
    driver.onToken = [&](int index) {
        if (index != 1) return;
        stops.disable();
        starts.enable();
    };
    CollectingReporter reporter;
    run({path}, {&off, &stops, &driver, &starts}, &reporter);

    CallLog expected{"Stops file x.bmx", "Driver file x.bmx"};
    for (int i = 0; i < n; ++i) {
        if (i <= 1) expected.push_back("Stops token " + std::to_string(i));
        expected.push_back("Driver token " + std::to_string(i));
        if (i >= 1) expected.push_back("Starts token " + std::to_string(i));
    }
    EXPECT_EQ(log, expected);
}

// A token reaches only the rules that look at its kind, in the order the rules were added, an
// identifier only those that want its word (in any letter case) or any word; a rule of lines
// alone still gets its file call.
TEST(FileInspectorTest, EachTokenGoesToTheRulesThatLookAtItsKind) {
    ScratchDir dir;
    // a, line feed, FIELD, line feed, fields, line feed, EOF
    const std::string path = dir.file("x.bmx", "a\nFIELD\nfields\n");
    CallLog log;
    RecordingRule lines("Lines", log);
    RecordingRule words("Words", log);
    RecordingRule field("Field", log);
    RecordingRule every("Every", log);
    lines.looksAt = [](TokenKind) { return false; };
    words.looksAt = [](TokenKind kind) { return kind == TokenKind::Id; };
    field.looksAt = words.looksAt;
    field.word = "field";
    CollectingReporter reporter;
    run({path}, {&lines, &words, &field, &every}, &reporter);
    EXPECT_EQ(log, (CallLog{"Lines file x.bmx", "Words file x.bmx", "Field file x.bmx",
                            "Every file x.bmx", "Words token 0", "Every token 0", "Every token 1",
                            "Words token 2", "Field token 2", "Every token 2", "Every token 3",
                            "Words token 4", "Every token 4", "Every token 5", "Every token 6"}));
}

TEST(FileInspectorTest, EveryCallHandsInAReporterAndTheRuleIsLetGoAfterwards) {
    ScratchDir dir;
    const std::string path = dir.file("x.bmx", "a b\n");
    CallLog log;
    RecordingRule rule("A", log);
    CollectingReporter reporter;
    run({path}, {&rule}, &reporter);
    ASSERT_EQ(rule.reporters.size(), 1u + static_cast<size_t>(tokenCount("a b\n")));
    for (OffenseCollector* seen : rule.reporters)
        EXPECT_NE(seen, nullptr);
    EXPECT_EQ(rule.reporter(), nullptr) << "no reporter is held once the file is done";
}

// Records what the filter saw and drops the offenses whose message it names.
struct DroppingFilter : OffenseFilter {
    std::string drop;
    std::vector<std::string> seen;
    using OffenseFilter::filter;
    void filter(const SourceFile& file, const TLexer& lexer, OffenseList& offenses,
                OffenseList*) override {
        seen.push_back(file.name() + " " + std::to_string(offenses.size()) + " offenses " +
                       std::to_string(lexer.NumTokens() > 0));
        std::erase_if(offenses, [&](const auto& o) { return o->message == drop; });
    }
};

TEST(FileInspectorTest, FiltersSeeEachFilesOffensesTogetherBeforeTheReporter) {
    struct TwoFindings : BaseRule {
        void checkFile(const SourceFile& file) override {
            report(file, Severity::Convention, "keep", {.line = 1, .byteColumn = 1});
            report(file, Severity::Convention, "drop", {.line = 1, .byteColumn = 2});
        }
    } rule;
    DroppingFilter first, second;
    first.drop = "drop";
    OffenseCollector reporter;
    FileInspector inspector;
    inspector.addRule(&rule).addFilter(&first).addFilter(&second).setReporter(&reporter);
    inspector.inspectText("/src/a.bmx", "x\n");
    EXPECT_EQ(first.seen, (std::vector<std::string>{"a.bmx 2 offenses 1"}));
    EXPECT_EQ(second.seen, (std::vector<std::string>{"a.bmx 1 offenses 1"})) << "in order";
    ASSERT_EQ(reporter.offenseCount(), 1u);
    EXPECT_EQ(reporter.offenses()[0]->message, "keep");
}

TEST(FileInspectorTest, AddRulesSkipsEntriesThatAreNoRule) {
    CallLog log;
    RecordingRule a("A", log);
    RecordingRule b("B", log);
    FileInspector inspector;
    inspector.addRules({&a, nullptr, &b}).addRule(&a);
    inspector.inspectText("/src/x.bmx", "");
    EXPECT_EQ(log, (CallLog{"A file x.bmx", "B file x.bmx", "A file x.bmx", "A token 0",
                            "B token 0", "A token 0"}));
}

TEST(FileInspectorTest, ARuleThatChecksNothingReportsNothing) {
    ScratchDir dir;
    const std::string path = dir.file("x.bmx", "Type Foo\nEnd Type\n");
    BaseRule plain;
    CallLog log;
    RecordingReporter reporter(log);
    run({path}, {&plain}, &reporter);
    EXPECT_EQ(reporter.offenseCount(), 0u);
}

TEST(FileInspectorTest, LoadFileUsesLineFeedsOnly) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"", ""},
        {"a\nb\n", "a\nb\n"},
        {"a\nb", "a\nb\n"},                    // no final line feed
        {"a\r\nb\r\n", "a\nb\n"},              // CR LF
        {"a\r\nb", "a\nb\n"},                  // CR LF and no final line feed
        {std::string("a\r\nb", 4), "a\nb\n"},  // a, CR, LF, b
        {"a\rb\r\n", "ab\n"},                  // a lone CR is dropped where it stands
        {"\n\n", "\n\n"},
        {"\r", "\n"},
        {std::string("a\0b", 3), "a\nb\n"},      // a zero byte ends a line
        {"\xEF\xBB\xBFx\n", "x\n"},              // byte-order mark
        {"\xE9t\xE9\xFF\n", "\xE9t\xE9\xFF\n"},  // bytes above 127 unchanged
    };
    ScratchDir dir;
    int i = 0;
    for (const Case& c : cases) {
        std::string name = std::to_string(i++);
        name += ".bmx";  // appended, not "literal" + temporary: gcc 12 warns falsely there
        const std::string path = dir.file(name, c.bytes);
        EXPECT_EQ(LoadText(path), c.text) << path;
    }
}

TEST(FileInspectorTest, CrLfAndMissingFinalLineFeedGiveTheSameTextAndCalls) {
    ScratchDir dir;
    const std::string lf = dir.file("lf.bmx", "Local a:Int = 1\nLocal b:Int\n");
    const std::string crlf = dir.file("crlf.bmx", "Local a:Int = 1\r\nLocal b:Int");
    EXPECT_EQ(LoadText(lf), LoadText(crlf));

    CallLog lfLog;
    CallLog crlfLog;
    RecordingRule lfRule("R", lfLog);
    RecordingRule crlfRule("R", crlfLog);
    CollectingReporter reporter;
    run({lf}, {&lfRule}, &reporter);
    run({crlf}, {&crlfRule}, &reporter);
    lfLog.erase(lfLog.begin());  // the file check names the file
    crlfLog.erase(crlfLog.begin());
    EXPECT_EQ(lfLog, crlfLog);
}

TEST(FileInspectorTest, SourceFileOfARelativePathHasTheFinalComponentAndTheAbsolutePath) {
    ScratchDir dir;
    const std::string absolute = dir.file("dir/sub/x.bmx", "Print 1\n");
    CurrentDirectoryGuard inside(dir.root());
    struct Seen : BaseRule {
        std::string name, path, source;
        void checkFile(const SourceFile& file) override {
            name = file.name();
            path = file.path();
            source = file.source();
        }
    };
    for (const std::string relative :
         {"dir/sub/x.bmx", "dir\\sub\\x.bmx", "./dir/../dir/sub/x.bmx"}) {
        Seen seen;
        FileInspector inspector;
        inspector.addRule(&seen);
        EXPECT_TRUE(inspector.inspectFile(relative));
        EXPECT_EQ(seen.name, "x.bmx") << relative;
        EXPECT_EQ(seen.path, absolute) << relative;
        EXPECT_EQ(seen.source, "Print 1\n");
    }
}

TEST(FileInspectorTest, OffensesKeyedByTheRealPathMatchTheHooksOfACollectedPath) {
    // A rule's offense is filed under the SourceFile path; for a full path in the source list the
    // reporter finds it again under the hook's path.
    struct Reporting : BaseRule {
        void checkFile(const SourceFile& file) override {
            report(file, Severity::Convention, "found", {});
        }
    } rule;
    ScratchDir dir;
    const std::string path = dir.file("x.bmx", "x\n");
    CollectingReporter reporter;
    run({path}, {&rule}, &reporter);
    EXPECT_TRUE(reporter.fileHasOffenses(path));
}

TEST(FileInspectorTest, LexicalErrorBecomesAnErrorOffenseAndTheRulesStillRun) {
    ScratchDir dir;
    const std::string text = "Local a:Int\nLocal s:String = \"open\nLocal t:Int\n";
    const std::string path = dir.file("bad.bmx", text);
    CallLog log;
    RecordingReporter reporter(log);
    RecordingRule rule("R", log);
    {
        Runner runner;
        runner.setReporter(&reporter).setSources({path}).setRules({&rule}).execute();
    }  // the offense alone keeps its file alive now

    ASSERT_EQ(reporter.offenseCount(), 1u);
    const Offense& error = *reporter.offenses()[0];
    EXPECT_EQ(error.rule, "lint/syntax");
    EXPECT_EQ(error.severity, Severity::Error);
    EXPECT_EQ(error.message, "String literal does not terminate before newline or EOF");
    EXPECT_EQ(error.line, 2);
    // The literal from its quote to the end of its line, the range the language server marks too.
    EXPECT_EQ(error.byteColumn, 18);
    EXPECT_EQ(error.byteEndColumn, 23);
    EXPECT_EQ(error.shown, Shown::StoredLine);
    EXPECT_EQ(error.sourceLine, "Local s:String = \"open");
    EXPECT_EQ(error.path(), path);

    // The rules see the tokens read before the error: the whole first line at least.
    const int before = tokenCount("Local a:Int\n");
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[1], "R file bad.bmx");
    EXPECT_EQ(log[log.size() - 2], "offense " + error.message.str())
        << "the file's offenses reach the reporter once its rules are done";
    int tokenCalls = 0;
    for (const std::string& entry : log)
        tokenCalls += entry.rfind("R token ", 0) == 0;
    EXPECT_GE(tokenCalls, before);
    const std::string closed = "Local a:Int\nLocal s:String = \"open\"\nLocal t:Int\n";
    EXPECT_LT(tokenCalls, tokenCount(closed)) << "the scan stopped at the error";
}

TEST(FileInspectorTest, UnreadableFileIsAnErrorOffenseOfThatFileAndTheOthersAreInspected) {
    ScratchDir dir;
    const std::string missing = dir.root() + "/missing.bmx";
    const std::string folder = dir.root() + "/folder.bmx";
    std::filesystem::create_directories(folder);
    const std::string good = dir.file("good.bmx", "x\n");
    CallLog log;
    RecordingRule rule("R", log);
    CollectingReporter reporter;
    Runner runner;
    runner.setReporter(&reporter).setSources({missing, folder, good}).setRules({&rule});
    EXPECT_EQ(runner.execute().unreadable, 2u) << "two files could not be read";

    ASSERT_EQ(reporter.offenseCount(), 2u);
    struct Expected {
        std::string path, message;
    };
    const Expected expected[] = {{missing, "Cannot read file: No such file or directory"},
                                 {folder, "Cannot read file: Is a directory"}};
    for (size_t i = 0; i < 2; ++i) {
        const Offense& o = *reporter.offenses()[i];
        EXPECT_EQ(o.path(), expected[i].path);
        EXPECT_EQ(o.message, expected[i].message);
        EXPECT_EQ(o.rule, "lint/unreadable");
        EXPECT_EQ(o.severity, Severity::Error);
        EXPECT_EQ(o.line, 1);
    }
    EXPECT_EQ(log.front(), "R file good.bmx") << "no rule saw the unreadable files";
}

}  // namespace

namespace {

// The case a non-owning pointer used to break: a file on the stack, inspected through the public
// entry point, whose offenses are read after the file, its text and the inspector are gone.
TEST(FileInspectorTest, OffensesStayValidAfterTheInspectorAndTheSourceTextAreGone) {
    struct Finding : BaseRule {
        void checkFile(const SourceFile& file) override {
            report(file, Severity::Convention, "first line", {.line = 1, .byteColumn = 1});
        }
    } rule;
    rule.name = "test/finding";
    OffenseCollector reporter;
    {
        FileInspector inspector;
        inspector.addRule(&rule).setReporter(&reporter);
        const SourceFile file("stack.bmx", "/src/stack.bmx", std::string(200, 'x') + "\n");
        inspector.inspect(file);
    }
    ASSERT_EQ(reporter.offenseCount(), 1u);
    const Offense& offense = *reporter.offenses()[0];
    EXPECT_EQ(offense.file->name, "stack.bmx");
    EXPECT_EQ(offense.path(), "/src/stack.bmx");
    EXPECT_EQ(offense.sourceLine, std::string(200, 'x'));
    EXPECT_EQ(offense.rule, "test/finding");
}

}  // namespace
