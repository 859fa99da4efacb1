// The baseline: its JSON form, the file keys, what it leaves out of a file's offenses and the
// errors of a file that is no baseline.
#include "engine/baseline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base_reporter.h"
#include "lexer/source_file.h"
#include "lexer/t_lexer.h"
#include "support/scratch_dir.h"

namespace {

std::vector<std::unique_ptr<Offense>> offensesOf(const SourceFile& file,
                                                 const std::vector<std::string>& rules) {
    std::vector<std::unique_ptr<Offense>> offenses;
    int line = 0;
    for (const std::string& rule : rules)
        offenses.push_back(std::make_unique<Offense>(file.info(), rule, Severity::Convention, "m",
                                                     Location{++line, 1, 1}));
    return offenses;
}

// Reduces offenses to their rule names, so that what a filter kept can be compared with a plain
// list, order included.
std::vector<std::string> rulesOf(const std::vector<std::unique_ptr<Offense>>& offenses) {
    std::vector<std::string> rules;
    for (const auto& o : offenses)
        rules.push_back(o->rule);
    return rules;
}

TEST(BaselineTest, JsonIsSortedAndReadsBackTheSame) {
    Baseline baseline;
    // Files and rules are put in against the alphabet, so the sorted text below cannot come from
    // insertion order.
    baseline.counts["src/b.bmx"]["style/x"] = 2;
    baseline.counts["src/a.bmx"]["style/y"] = 1;
    baseline.counts["src/a.bmx"]["lint/z"] = 3;
    const std::string expected =
        "{\n"
        "  \"files\": {\n"
        "    \"src/a.bmx\": {\n"
        "      \"lint/z\": 3,\n"
        "      \"style/y\": 1\n"
        "    },\n"
        "    \"src/b.bmx\": {\n"
        "      \"style/x\": 2\n"
        "    }\n"
        "  },\n"
        "  \"version\": 1\n"
        "}\n";
    EXPECT_EQ(baseline.toJson(), expected);
    EXPECT_EQ(Baseline::Parse(expected, "b.json").counts, baseline.counts);
    // An empty baseline still writes its "files" object, since Parse rejects a document without
    // one.
    EXPECT_EQ(Baseline().toJson(), "{\n  \"files\": {},\n  \"version\": 1\n}\n");
}

TEST(BaselineTest, FileKeysAreRelativeToTheLaunchDirectory) {
    struct Case {
        const char* path;
        const char* launch;
        const char* key;
    };
    // A slash at the end of the launch directory makes no difference. "/work/gamer" begins with
    // the same letters as "/work/game" but is another directory, so its path stays whole, as does
    // every path outside the launch directory. For the root "/" only the leading slash goes.
    const Case cases[] = {
        {"/work/game/src/a.bmx", "/work/game", "src/a.bmx"},
        {"/work/game/src/a.bmx", "/work/game/", "src/a.bmx"},
        {"/work/gamer/a.bmx", "/work/game", "/work/gamer/a.bmx"},
        {"/other/a.bmx", "/work/game", "/other/a.bmx"},
        {"/a.bmx", "/", "a.bmx"},
        {"C:/game/a.bmx", "C:/game", "a.bmx"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Baseline::FileKey(c.path, c.launch), c.key) << c.path << " in " << c.launch;
}

TEST(BaselineTest, ARuleIsLeftOutWhileItHasNoMoreOffensesThanRecorded) {
    Baseline baseline;
    baseline.counts["src/a.bmx"]["style/x"] = 2;
    baseline.counts["src/a.bmx"]["style/y"] = 1;
    // The launch directory turns "/game/src/a.bmx" into "src/a.bmx", the key the counts above are
    // recorded under.
    BaselineFilter filter(baseline, "/game");
    EXPECT_EQ(filter.leftOut(), 0u);
    const SourceFile file("a.bmx", "/game/src/a.bmx", "");
    const SourceFile other("b.bmx", "/game/src/b.bmx", "");
    TLexer lexer;

    struct Case {
        const SourceFile& file;
        std::vector<std::string> found;
        std::vector<std::string> reported;
    };
    // A rule or file without a record counts as zero recorded, so its first offense is already one
    // too many: style/z in a.bmx, and style/x in b.bmx.
    const Case cases[] = {
        {file, {"style/x", "style/x", "style/y"}, {}},
        {file, {"style/x"}, {}},
        // One more than recorded: all of that rule's offenses in the file come back.
        {file, {"style/x", "style/y", "style/x", "style/x"}, {"style/x", "style/x", "style/x"}},
        {file, {"style/z", "style/y"}, {"style/z"}},
        {other, {"style/x"}, {"style/x"}},
    };
    // One filter serves all the cases, so its state carries on between them. The four passes over
    // a.bmx leave out 3, 1, 1 and 1 offenses; the total checked afterwards must be the last of
    // these, not their sum of 6.
    for (const Case& c : cases) {
        auto offenses = offensesOf(c.file, c.found);
        // The filter removes offenses from the vector it is given, so the same vector is checked
        // next.
        filter.filter(c.file, lexer, offenses);
        EXPECT_EQ(rulesOf(offenses), c.reported);
    }
    // The file counts as it was seen last: the last pass over it left one offense out.
    EXPECT_EQ(filter.leftOut(), 1u);
    const SourceFile third("c.bmx", "/game/src/c.bmx", "");
    Baseline more;
    more.counts["src/b.bmx"]["style/x"] = 1;
    more.counts["src/c.bmx"]["style/x"] = 1;
    // Passes over one file replace each other, but different files add up: one offense left out of
    // each of two files gives 2.
    BaselineFilter two(more, "/game");
    for (const SourceFile* f : {&other, &third}) {
        auto offenses = offensesOf(*f, {"style/x"});
        two.filter(*f, lexer, offenses);
        EXPECT_TRUE(offenses.empty());
    }
    EXPECT_EQ(two.leftOut(), 2u);
}

TEST(BaselineTest, TheRecorderCountsPerFileAndRuleAsEachFileWasSeenLast) {
    BaselineRecorder recorder("/game");
    // Of the three files only this one and c.bmx lie under "/game"; b.bmx is recorded under its
    // full path.
    const SourceFile a("a.bmx", "/game/a.bmx", "");
    const SourceFile b("b.bmx", "/elsewhere/b.bmx", "");
    const SourceFile c("c.bmx", "/game/c.bmx", "");
    TLexer lexer;
    struct Pass {
        const SourceFile& file;
        std::vector<std::string> found;
    };
    // A file seen again (a pass of --fix) replaces what it gave before.
    const Pass passes[] = {
        {a, {"style/x", "lint/y", "style/x", "style/z"}},
        {b, {"lint/y"}},
        {c, {"lint/y"}},
        {a, {"style/x", "lint/y", "style/x"}},
        {c, {}},
    };
    // The recorder must see the passes in this order, because the last one for a file decides its
    // counts.
    for (const Pass& pass : passes) {
        auto offenses = offensesOf(pass.file, pass.found);
        recorder.filter(pass.file, lexer, offenses);
        EXPECT_EQ(offenses.size(), pass.found.size());  // recording keeps every offense
    }
    // The second pass over a.bmx had no style/z, so that rule is gone. The last pass over c.bmx
    // found nothing, so the file has no entry at all, not an empty one.
    const Baseline::Counts expected = {{"a.bmx", {{"lint/y", 1}, {"style/x", 2}}},
                                       {"/elsewhere/b.bmx", {{"lint/y", 1}}}};
    EXPECT_EQ(recorder.baseline().counts, expected);
}

TEST(BaselineTest, AFileThatIsNoBaselineIsAnErrorNamingIt) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The order of the checks shows in the messages: "{}" lacks both members, and the version is
    // the one reported. A version of 1.5 is a number and so passes the type check, but is still
    // refused for not being 1.
    const Case cases[] = {
        {"{", "The baseline \"b.json\" is not valid JSON: "},
        {"[]", "The baseline \"b.json\" is no knurl baseline: the document is not a JSON object"},
        {"{}", "The baseline \"b.json\" is no knurl baseline: it has no \"version\""},
        {"{\"files\": {}}", "The baseline \"b.json\" is no knurl baseline: it has no \"version\""},
        {"{\"files\": {}, \"version\": \"1\"}",
         "The baseline \"b.json\" is no knurl baseline: its \"version\" is not a number"},
        {"{\"files\": {}, \"version\": 2}",
         "The baseline \"b.json\" is no knurl baseline: its \"version\" is 2, not 1"},
        {"{\"files\": {}, \"version\": 1.5}",
         "The baseline \"b.json\" is no knurl baseline: its \"version\" is 1.5, not 1"},
        {"{\"version\": 1}",
         "The baseline \"b.json\" is no knurl baseline: it has no \"files\" object"},
        {"{\"files\": {\"a.bmx\": 3}, \"version\": 1}",
         "The baseline \"b.json\" is no knurl baseline: the entry of \"a.bmx\" is not an object"},
        {"{\"files\": {\"a.bmx\": {\"style/x\": -1}}, \"version\": 1}",
         "The baseline \"b.json\" is no knurl baseline: the count of \"style/x\" in \"a.bmx\" is "
         "not a whole number"},
    };
    for (const Case& c : cases) {
        try {
            Baseline::Parse(c.text, "b.json");
            // Reached only if Parse did not throw. ADD_FAILURE notes it and goes on, so the
            // remaining cases still run.
            ADD_FAILURE() << c.text << " was read";
        } catch (const BaselineException& e) {
            // Only the start is compared, because the message for invalid JSON goes on after the
            // colon with further detail.
            EXPECT_TRUE(e.toString().starts_with(c.error)) << e.toString();
        }
    }

    ScratchDir dir;
    try {
        Baseline::Load(dir.path("missing.json"));
        ADD_FAILURE() << "a missing file was read";
    } catch (const BaselineException& e) {
        EXPECT_EQ(e.toString(), "Cannot read the baseline \"" + dir.path("missing.json") +
                                    "\": No such file or directory");
    }
    // Saving does not create missing directories; it raises the same exception type as a failed
    // read.
    EXPECT_THROW(Baseline().save(dir.path("no/such/dir/b.json")), BaselineException);
}

}  // namespace
