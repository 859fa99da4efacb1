// Choosing rules and files from the command line and the rules file, through the real binary:
// --select/--ignore, --statistics, the exclude patterns, --explain and --init.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/rule_catalogue.h"
#include "run_knurl.h"
#include "support/scratch_dir.h"

namespace {

// The rule of each listed offense, from the gcc format's trailing "[rule]".
std::vector<std::string> rulesOf(const std::string& gccListing) {
    std::vector<std::string> rules;
    // The search goes on from each closing bracket, so rules come back in listing order with
    // repeats kept. A message that itself held a "[" would be taken for a rule as well, so the
    // sources used with this helper must not cause one.
    std::size_t at = 0;
    while ((at = gccListing.find('[', at)) != std::string::npos) {
        const std::size_t end = gccListing.find(']', at);
        rules.push_back(gccListing.substr(at + 1, end - at - 1));
        at = end;
    }
    return rules;
}

// One offense each of three rules, in three categories.
constexpr const char* kThree =
    "Type Ship\n"  // style/type_name_prefix
    "End Type\n"
    "Print a,b\n"                      // style/space_after_comma
    "Try\nCatch e:Object\nEnd Try\n";  // lint/handle_exceptions

TEST(RuleChoice, SelectAndIgnoreOverTheRulesFileAndUnderSuppression) {
    ScratchDir dir;
    dir.file("a.bmx", kThree);
    dir.file("knurl_rules.ini", "[style/type_name_prefix]\nenabled = false\n");
    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> rules;
    };
    // The empty first case shows what the rules file alone leaves: two of the three offenses. In
    // the fourth case the rule named in full survives although its whole category is ignored, and
    // lint is gone because it was not selected. With only `--ignore=lint` the rules file still
    // counts, so style/type_name_prefix stays off. The last case shows that the case of a name and
    // a blank after the comma do not matter.
    const Case cases[] = {
        {{}, {"style/space_after_comma", "lint/handle_exceptions"}},
        // --select brings back what the rules file switched off.
        {{"--select=style"}, {"style/type_name_prefix", "style/space_after_comma"}},
        {{"--select=all", "--ignore=style/space_after_comma"},
         {"style/type_name_prefix", "lint/handle_exceptions"}},
        {{"--ignore=style", "--select=style/space_after_comma"}, {"style/space_after_comma"}},
        {{"--ignore=lint"}, {"style/space_after_comma"}},
        {{"--select", "LINT, style/type_name_prefix"},
         {"style/type_name_prefix", "lint/handle_exceptions"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--format=gcc"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back("a.bmx");
        const KnurlRun run = runKnurl(dir.root(), args);
        // Listed offenses alone do not raise the status; no --fail-level is given here.
        EXPECT_EQ(run.status, 0) << run.err;
        // The vectors are compared in order, and that is the order of the lines in a.bmx, not of
        // the options: the last case names lint first, yet its offense on the later line comes
        // second.
        EXPECT_EQ(rulesOf(run.out), c.rules) << (c.options.empty() ? "" : c.options[0]);
    }

    // A suppression comment still silences a selected rule.
    dir.file("b.bmx", "Print a,b ' knurl:disable-line style/space_after_comma\n");
    EXPECT_EQ(runKnurl(dir.root(), {"--format=gcc", "--select=style", "b.bmx"}).out, "");

    // One unknown name spoils the whole option: the valid `style` beside it is not run, nothing is
    // listed and the status is 2.
    const KnurlRun bad = runKnurl(dir.root(), {"--select=style,stlye", "a.bmx"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err,
              "--select: `stlye` is no rule, category or all; knurl --explain lists the rules\n");
}

TEST(RuleChoice, StatisticsCountPerRuleMostFirst) {
    ScratchDir dir;
    // The source is built for uneven counts: two commas without a space, one run of two trailing
    // blanks that counts once, and a method `Go` whose renaming is held to be an unsafe fix.
    dir.file("a.bmx", "Print a,b,c  \nType TShip\n\tMethod Go()\n\tEnd Method\nEnd Type\n");
    const KnurlRun run = runKnurl(dir.root(), {"--nologo", "--statistics", "."});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "  count  fixable  rule\n"
              "      2        2  style/space_after_comma\n"
              "      1        1  metrics/trailing_whitespace\n"
              "      1        0  style/type_method_name_case (1 more with --unsafe-fixes)\n");
    // With --unsafe-fixes the renaming moves from the remark in brackets to the fixable column.
    // Without --fix the file stays as it is, which the json run below relies on to find all the
    // offenses again.
    const KnurlRun unsafe = runKnurl(dir.root(), {"--nologo", "--statistics", "--unsafe-fixes",
                                                  "--select=style/type_method_name_case", "."});
    EXPECT_EQ(unsafe.out,
              "  count  fixable  rule\n      1        1  style/type_method_name_case\n");
    // --nologo is not needed here: the output starts at the brace. The unsafe fixes have a field
    // of their own instead of the remark in the text table.
    const KnurlRun json = runKnurl(dir.root(), {"--statistics", "--format=json", "."});
    EXPECT_EQ(json.out,
              "{\n  \"statistics\": [\n"
              "    {\n      \"rule\": \"style/space_after_comma\",\n      \"count\": 2,\n"
              "      \"fixable\": 2,\n      \"unsafeFixable\": 0\n    },\n"
              "    {\n      \"rule\": \"metrics/trailing_whitespace\",\n      \"count\": 1,\n"
              "      \"fixable\": 1,\n      \"unsafeFixable\": 0\n    },\n"
              "    {\n      \"rule\": \"style/type_method_name_case\",\n      \"count\": 1,\n"
              "      \"fixable\": 0,\n      \"unsafeFixable\": 1\n    }\n  ]\n}\n");
    // A fixing run inspects a file again after each pass; each offense still counts once.
    const KnurlRun fixing = runKnurl(dir.root(), {"--nologo", "--statistics", "--fix", "."});
    // The counts are of what was found, not of what is left after fixing. The runs above must come
    // before this one, since --fix rewrites a.bmx.
    EXPECT_EQ(fixing.out, run.out);
    // A suppressed offense does not count.
    dir.file("a.bmx", "Print a,b ' knurl:disable-line\nPrint 1\n");
    EXPECT_EQ(runKnurl(dir.root(), {"--nologo", "--statistics", "."}).out, "No offenses.\n");
}

TEST(RuleChoice, ExcludePatternsFromTheCommandLineTheRulesFileAndBuiltIn) {
    ScratchDir dir;
    const char* bad = "Print a,b\n";
    for (const char* file : {"src/main.bmx", "src/old/legacy.bmx", "vendor/lib.bmx", "tests/t.bmx",
                             "src/gen_parser.bmx"})
        dir.file(file, bad);
    // Lists the files that were inspected by the offenses they give: each source holds exactly
    // one, so a path appears once, and a missing path means an excluded file. `in` names a
    // subfolder to start knurl from; the paths are then relative to it.
    auto files = [&](const std::vector<std::string>& options, const std::string& in = "") {
        std::vector<std::string> args = {"--format=gcc"};
        args.insert(args.end(), options.begin(), options.end());
        const KnurlRun run = runKnurl(in.empty() ? dir.root() : dir.path(in), args);
        std::vector<std::string> names;
        // Each listing line ends in a line feed, so the step past it lands on the next line or on
        // the size of the output, which ends the loop. The path is what stands before the first
        // colon, so the fixture names hold none.
        for (std::size_t at = 0; at < run.out.size();) {
            const std::size_t end = run.out.find('\n', at);
            const std::string line = run.out.substr(at, end - at);
            names.push_back(line.substr(0, line.find(':')));
            at = end + 1;
        }
        return names;
    };
    // tests/t.bmx gives an offense too, but a built-in pattern keeps it out; the next check
    // switches those patterns off and gets it back.
    EXPECT_EQ(files({}), (std::vector<std::string>{"src/gen_parser.bmx", "src/main.bmx",
                                                   "src/old/legacy.bmx", "vendor/lib.bmx"}));
    EXPECT_EQ(files({"--no-default-excludes"}),
              (std::vector<std::string>{"src/gen_parser.bmx", "src/main.bmx", "src/old/legacy.bmx",
                                        "tests/t.bmx", "vendor/lib.bmx"}));
    // Patterns from repeated options add up, in either spelling of the option. `vendor` drops what
    // lies below that folder, while `src/gen_*` takes gen_parser.bmx and leaves main.bmx beside
    // it.
    EXPECT_EQ(files({"--exclude=vendor", "--exclude", "src/gen_*"}),
              (std::vector<std::string>{"src/main.bmx", "src/old/legacy.bmx"}));
    // An absolute pattern is matched against the full path.
    EXPECT_EQ(files({"--exclude=" + dir.path("src") + "/*"}),
              (std::vector<std::string>{"vendor/lib.bmx"}));
    // A pattern without "/" names a folder or file anywhere; a file named as an input stays.
    EXPECT_EQ(
        files({"--exclude=old", "--exclude=vendor", "src/old/legacy.bmx", "src"}),
        (std::vector<std::string>{"src/gen_parser.bmx", "src/main.bmx", "src/old/legacy.bmx"}));

    // The rules file's patterns are taken against its folder, wherever knurl starts.
    dir.file("knurl_rules.ini", "[files]\nexclude = src/old, *.bmx.bak, vendor/*\n");
    // The built-in patterns stay in force beside those of the rules file, so tests/t.bmx is still
    // missing. `src/old` needs no wildcard to drop the file below it.
    EXPECT_EQ(files({}), (std::vector<std::string>{"src/gen_parser.bmx", "src/main.bmx"}));
    // Started in src, knurl still uses the rules file one folder up. Were `src/old` taken against
    // the launch directory, it would match nothing and old/legacy.bmx would be listed.
    EXPECT_EQ(files({"."}, "src"), (std::vector<std::string>{"gen_parser.bmx", "main.bmx"}));

    // The counts go to standard error, in the order built-in patterns, command line, rules file.
    // Patterns that matched nothing are listed with 0, so a useless one can be noticed.
    const KnurlRun verbose = runKnurl(dir.root(), {"--silent", "--verbose", "--exclude=src/gen_*"});
    EXPECT_EQ(verbose.err,
              "Excluded by */tests/* (built in): 1 file\n"
              "Excluded by */test/* (built in): 0 files\n"
              "Excluded by */examples/* (built in): 0 files\n"
              "Excluded by */Copy of* (built in): 0 files\n"
              "Excluded by src/gen_* (in " +
                  dir.root() +
                  "): 1 file\n"
                  "Excluded by src/old (in " +
                  dir.root() +
                  "): 1 file\n"
                  "Excluded by *.bmx.bak (in " +
                  dir.root() +
                  "): 0 files\n"
                  "Excluded by vendor/* (in " +
                  dir.root() + "): 1 file\n");
}

TEST(RuleChoice, ExplainPrintsTheRuleWithTheValuesInForce) {
    ScratchDir dir;
    dir.file("knurl_rules.ini", "[metrics/line_length]\nmax_line_length = 99\n");
    const KnurlRun run = runKnurl(dir.root(), {"--explain", "metrics/line_length"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.starts_with("metrics/line_length\n\nA line, tabs counted as four"))
        << run.out;
    // The limit from the rules file stands beside the default, so 99 here proves that --explain
    // reads the configuration and not just the catalogue.
    EXPECT_NE(run.out.find("  max_line_length = 99 (default 120; "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nOffends:\n    Local total"), std::string::npos);
    EXPECT_NE(run.out.find("Rules file: " + dir.path("knurl_rules.ini")), std::string::npos);

    // Without a name --explain lists the rules, one to a line. Only the first line and one other
    // are checked, so most new rules leave this test alone.
    const KnurlRun all = runKnurl(dir.root(), {"--explain"});
    EXPECT_TRUE(all.out.starts_with("lint/empty_else  ")) << all.out;
    EXPECT_NE(all.out.find("\nstyle/uppercase_constants  "), std::string::npos);

    const KnurlRun unknown = runKnurl(dir.root(), {"--explain=style/nope"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err, "--explain: `style/nope` is no rule; knurl --explain lists the rules\n");
}

// --init on a tree in each method style: the convention it follows is the one written, and the
// limits are today's largest; an existing file is never overwritten.
TEST(RuleChoice, InitWritesTheTreesOwnConventionsAndNeverOverwrites) {
    struct Case {
        const char* style;
        const char* methods;
        const char* expected;  // the type_method_name_case section
    };
    // Three of the four methods follow one style, and the odd one is the offense that remains.
    // Only the pascal section mentions the defaults: camel is the default, so there the three
    // capitalized names would offend, while in the camel tree both counts are 1 and the remark is
    // left out.
    const Case cases[] = {
        {"camel",
         "\tMethod jump()\n\tEnd Method\n\tMethod run()\n\tEnd Method\n\tMethod dive()\n\tEnd "
         "Method\n\tMethod Fly()\n\tEnd Method\n",
         "[style/type_method_name_case]\n; 1 offense\ncase = camel\n"},
        {"pascal",
         "\tMethod Jump()\n\tEnd Method\n\tMethod Run()\n\tEnd Method\n\tMethod Dive()\n\tEnd "
         "Method\n\tMethod fly()\n\tEnd Method\n",
         "[style/type_method_name_case]\n; 1 offense; 3 offenses with the defaults\ncase = "
         "pascal\n"},
    };
    for (const Case& c : cases) {
        // A fresh directory for each case: a rules file left by the case before would make --init
        // refuse.
        ScratchDir dir;
        // The last line is 144 characters long, 14 up to the blank after the quote and 130 of `x`.
        // That is over the default limit of 120 and becomes the limit written.
        dir.file("game/ship.bmx", std::string("Type TShip\n") + c.methods + "End Type\n" +
                                      "Local a = 1 ' " + std::string(130, 'x') + "\n");
        const KnurlRun run = runKnurl(dir.root(), {"--init", "game"});
        EXPECT_EQ(run.status, 0) << run.err;
        // The file goes into the folder given as the input, not into the launch directory.
        EXPECT_EQ(run.out, "Wrote " + dir.path("game/knurl_rules.ini") + "\n");
        const std::string written = dir.read("game/knurl_rules.ini");
        EXPECT_NE(written.find(c.expected), std::string::npos) << c.style << "\n" << written;
        EXPECT_NE(written.find("[metrics/line_length]\n; 0 offenses; 1 offense with the "
                               "defaults\nmax_line_length = 144\n"),
                  std::string::npos)
            << written;
        // The file it wrote leaves the tree with what its comments say.
        const KnurlRun after = runKnurl(dir.path("game"), {"--nologo", "--statistics", "."});
        // The long line no longer offends, since a line exactly as long as the limit is allowed.
        // Only the odd method name is left.
        EXPECT_EQ(after.out,
                  "  count  fixable  rule\n      1        0  style/type_method_name_case (1 more "
                  "with --unsafe-fixes)\n")
            << c.style;

        const KnurlRun again = runKnurl(dir.root(), {"--init", "game"});
        EXPECT_EQ(again.status, 2);
        EXPECT_EQ(again.err, "--init: " + dir.path("game/knurl_rules.ini") +
                                 " already exists; --init never overwrites it\n");
        // The refused run must leave the file byte for byte as it was.
        EXPECT_EQ(dir.read("game/knurl_rules.ini"), written);
    }
}

}  // namespace

namespace {

// Each rule's documented pair through the real binary with that rule alone: the offending
// example gives its offense, the mended one nothing.
TEST(RuleChoice, EveryRulesExamplePairThroughKnurl) {
    ScratchDir dir;
    // Walking the catalogue covers a new rule without a change here, provided its documented pair
    // holds. Both files are written over in each round.
    for (const RuleInfo& rule : RuleCatalogue()) {
        dir.file("offends.bmx", rule.offending);
        dir.file("mended.bmx", rule.mended);
        const std::string select = "--select=" + rule.name;
        const KnurlRun offends = runKnurl(dir.root(), {"--format=gcc", select, "offends.bmx"});
        // The line feed after the bracket ties the match to the rule tag at the end of a line. One
        // offense is enough; an example may give more.
        EXPECT_NE(offends.out.find("[" + rule.name + "]\n"), std::string::npos) << rule.name << "\n"
                                                                                << offends.out;
        // The mended example need only satisfy its own rule: with that one selected, offenses
        // against others do not show.
        const KnurlRun mended = runKnurl(dir.root(), {"--format=gcc", select, "mended.bmx"});
        EXPECT_EQ(mended.out, "") << rule.name;
    }
}

}  // namespace
