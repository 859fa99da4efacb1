// Taking knurl onto an existing codebase, through the real binary: suppression comments and what
// they do to the listing and the exit status, a baseline written and read back, the rules at a
// glance (--list-rules) and the rules file named or found upwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "run_knurl.h"

namespace {

namespace fs = std::filesystem;

// Both types lack the T prefix, so each would be an offense against style/type_name_prefix. The
// first is silenced by the full rule name on its own line, with a reason after `--`; the second by
// the bare category `style` from the line above.
const char* kSilencedSource =
    "Type Foo ' knurl:disable-line style/type_name_prefix -- binding of a C struct\n"
    "End Type\n"
    "' knurl:disable-next-line style\n"
    "Type Bar\n"
    "End Type\n";

// The output is compared whole, so a silenced offense may leave no trace: the progress mark stays
// `.` and the closing line names no offense count.
TEST(SuppressionEndToEnd, SilencedOffensesNeitherListNorCount) {
    ScratchDir dir;
    dir.file("a.bmx", kSilencedSource);
    const KnurlRun run = runKnurl(dir.root(), {"--nologo"});
    EXPECT_EQ(run.out, "Inspecting 1 file\n.\n\n1 file inspected\n");
    EXPECT_EQ(run.status, 0);
    // --silent tells by its status whether anything was found: nothing was.
    EXPECT_EQ(runKnurl(dir.root(), {"--silent"}).status, 0);

    // The counter-check: the same kind of declaration without a directive turns the status to 1,
    // so the 0 above comes from the directives and not from --silent itself.
    dir.file("a.bmx", "Type Foo\nEnd Type\n");
    EXPECT_EQ(runKnurl(dir.root(), {"--silent"}).status, 1);
}

TEST(SuppressionEndToEnd, UnknownAndUnusedDirectivesAreOffenses) {
    ScratchDir dir;
    dir.file("a.bmx",
             "Local a:Int = 1 ' knurl:disable-line style\n"
             "Local b:Int = 1 ' knurl:disable-line stlye/x\n");
    const KnurlRun plain = runKnurl(dir.root(), {"--nologo"});
    // The offense points at the name inside the directive: `Local b:Int = 1 ` takes columns 1 to
    // 16, the quote is 17, `knurl:disable-line` runs from 19 to 36, and `stlye/x` starts at 38
    // with seven carets beneath it.
    EXPECT_EQ(plain.out,
              "Inspecting 1 file\nC\n\nOffenses:\n\n"
              "a.bmx:2:38: C: Unknown rule or category `stlye/x` in a knurl:disable-line "
              "directive\n"
              "Local b:Int = 1 ' knurl:disable-line stlye/x\n"
              "                                     ^^^^^^^\n\n"
              "1 file inspected, 1 offense detected\n");

    // An unused directive is reported at the word `knurl:`, column 19, not at the quote in column
    // 17 nor at the rule name.
    const KnurlRun unused = runKnurl(dir.root(), {"--nologo", "--report-unused-directives"});
    EXPECT_NE(unused.out.find("a.bmx:1:19: C: Unused directive `knurl:disable-line style`: it "
                              "silenced no offense\n"),
              std::string::npos)
        << unused.out;
    // Two offenses, one per line: the directive with the unknown name is not counted a second time
    // as unused.
    EXPECT_NE(unused.out.find("1 file inspected, 2 offenses detected\n"), std::string::npos);
    EXPECT_EQ(runKnurl(dir.root(), {"--silent", "--report-unused-directives"}).status, 1);
}

TEST(SuppressionEndToEnd, FailLevelWeighsOnlyWhatIsLeft) {
    ScratchDir dir;
    dir.file("a.bmx", kSilencedSource);
    // One source is weighed against two thresholds. An offense counts when it is at least as
    // severe as the level given, so the same file can end with 1 under C and 0 under E.
    struct Case {
        const char* what;
        std::string source;
        int convention;  // status under --fail-level=C
        int error;       // under --fail-level=E
    };
    // The three rows cover nothing left, a convention offense left and an error left. In the last,
    // `disable all` stands ahead of an unterminated string, yet the error still fails the run at
    // both levels, since E also lies above the C threshold.
    const Case cases[] = {
        {"everything silenced", kSilencedSource, 0, 0},
        {"an unknown name is a convention offense", "Local a:Int = 1 ' knurl:disable-line stlye\n",
         1, 0},
        {"a lexical error is never silenced", "' knurl:disable all\nx = \"open\n", 1, 1},
    };
    // The cases share one directory and each overwrites a.bmx, so a status belongs to the source
    // written just before it.
    for (const Case& c : cases) {
        dir.file("a.bmx", c.source);
        EXPECT_EQ(runKnurl(dir.root(), {"--nologo", "--fail-level=C"}).status, c.convention)
            << c.what;
        EXPECT_EQ(runKnurl(dir.root(), {"--nologo", "--fail-level=E"}).status, c.error) << c.what;
    }
}

TEST(SuppressionEndToEnd, ASilencedOffenseIsNeverFixed) {
    ScratchDir dir;
    // Both lines lack the blank after the comma and differ only in the directive, so whatever the
    // fix does differently to them is due to it.
    dir.file("a.bmx", "Print a,b ' knurl:disable-line style/space_after_comma\nPrint c,d\n");
    const KnurlRun diff = runKnurl(dir.root(), {"--nologo", "--diff"});
    EXPECT_EQ(diff.out,
              "--- a.bmx\t\n+++ a.bmx\t\n@@ -1,2 +1,2 @@\n"
              " Print a,b ' knurl:disable-line style/space_after_comma\n"
              "-Print c,d\n+Print c, d\n");
}

// The fixture lies in the source tree. The tests that write baselines or change a file work on a
// copy of it or just read from it, so the counts below stay true from run to run.
const fs::path kBaselineTree = fs::path(KNURL_TEST_DIR) / "fixtures/baseline";

// The counts add up to the 14 offenses the tests expect: 1 in main.bmx, 6 + 1 in draw.bmx and 2 +
// 2 + 1 + 1 in player.bmx. The text is compared byte for byte, so key order, indentation, forward
// slashes and the final newline are part of the format. A change to the fixture or to a rule needs
// new counts here.
const char* kTreeBaseline = R"({
  "files": {
    "main.bmx": {
      "style/uppercase_constants": 1
    },
    "src/gfx/draw.bmx": {
      "style/space_after_comma": 6,
      "style/type_name_prefix": 1
    },
    "src/player.bmx": {
      "style/space_after_comma": 2,
      "style/space_around_operator": 2,
      "style/type_method_name_case": 1,
      "style/type_name_prefix": 1
    }
  },
  "version": 1
}
)";

// The steps build on each other in one directory: the first run writes the baseline that the later
// ones read, and the last part changes a source that this baseline already covers.
TEST(BaselineEndToEnd, WrittenThenReadItLeavesOutTodaysOffensesAndReportsNewOnes) {
    ScratchDir dir;
    fs::copy(kBaselineTree, dir.root(), fs::copy_options::recursive);

    const KnurlRun write =
        runKnurl(dir.root(), {"--nologo", "--write-baseline=knurl-baseline.json"});
    EXPECT_EQ(write.status, 0);
    // The run that writes the baseline still reports what it found; the offenses are left out from
    // the next run that reads the file.
    EXPECT_NE(write.out.find("3 files inspected, 14 offenses detected\n"), std::string::npos);
    EXPECT_EQ(dir.read("knurl-baseline.json"), kTreeBaseline);
    // Stable from run to run, and the same whichever way the files are named.
    EXPECT_EQ(runKnurl(dir.root(), {"--silent", "--write-baseline=again.json", "."}).status, 1);
    // Naming `.` must give keys such as `main.bmx`, not `./main.bmx`, or a baseline written one
    // way would not match a run started the other way. The status 1 just above shows that writing
    // a baseline does not hide the offenses from --silent.
    EXPECT_EQ(dir.read("again.json"), kTreeBaseline);

    // With the counts unchanged the files get the clean mark `.`, and the closing line tells how
    // many offenses were left out, so that they are not forgotten.
    const KnurlRun clean = runKnurl(dir.root(), {"--nologo", "--baseline=knurl-baseline.json"});
    EXPECT_EQ(clean.out,
              "Inspecting 3 files\n...\n\n"
              "3 files inspected, 14 offenses left out by the baseline\n");
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(runKnurl(dir.root(), {"--silent", "--baseline=knurl-baseline.json"}).status, 0);
    const nlohmann::json json = nlohmann::json::parse(
        runKnurl(dir.root(), {"--format=json", "--baseline=knurl-baseline.json"}).out);
    // The two values are compared as JSON, so the order of the keys does not matter, but a further
    // key in the summary would fail the test.
    EXPECT_EQ(json["summary"],
              nlohmann::json::parse(R"({"files": 3, "offenses": 0, "left_out_by_baseline": 14})"));

    // One more missing space in one file: that file's offenses of that rule come back, all of
    // them, since offenses are counted rather than matched.
    dir.file("src/player.bmx", readWhole(kBaselineTree / "src/player.bmx") + "Print 1,2\n");
    // The baseline allows player.bmx 2 offenses of style/space_after_comma and there are now 3, so
    // all 3 are listed and none of that rule is left out. The other entries still hold, which
    // leaves 14 - 2 = 12 offenses left out.
    const KnurlRun added = runKnurl(dir.root(), {"--nologo", "--baseline=knurl-baseline.json"});
    EXPECT_EQ(added.out,
              "Inspecting 3 files\n..C\n\nOffenses:\n\n"
              "src/player.bmx:2:16: C: Space missing after comma\n"
              "    Field x:Int,y:Int\n"
              "               ^\n"
              "src/player.bmx:4:23: C: Space missing after comma\n"
              "    Method Move(dx:Int,dy:Int)\n"
              "                      ^\n"
              "src/player.bmx:9:8: C: Space missing after comma\n"
              "Print 1,2\n"
              "       ^\n\n"
              "3 files inspected, 3 offenses detected, 12 offenses left out by the baseline\n");
    EXPECT_EQ(runKnurl(dir.root(), {"--silent", "--baseline=knurl-baseline.json"}).status, 1);
}

// Status 2 tells a run that could not do its work from the 1 that --silent gives for offenses.
// a.bmx holds an offense, so going on without the baseline would not give 2.
TEST(BaselineEndToEnd, ABaselineThatCannotBeReadEndsTheRunWithStatusTwo) {
    ScratchDir dir;
    dir.file("a.bmx", "Type Foo\nEnd Type\n");
    dir.file("broken.json", "{\"files\": [");
    struct Case {
        const char* option;
        // A std::string, because the messages contain the path of the scratch directory, which is
        // known only while the test runs.
        std::string error;
    };
    // The rows cover a file that does not exist, one that is cut off in the middle of its JSON and
    // a target whose folder does not exist. The paths in the messages are full ones, though the
    // options name them relative to the working directory.
    const Case cases[] = {
        {"--baseline=missing.json", "Cannot read the baseline \"" + dir.path("missing.json") +
                                        "\": No such file or directory\n"},
        {"--baseline=broken.json",
         "The baseline \"" + dir.path("broken.json") + "\" is not valid JSON: "},
        {"--write-baseline=no/such/dir/b.json", "Cannot write the baseline \"" +
                                                    dir.path("no/such/dir/b.json") +
                                                    "\": No such file or directory\n"},
    };
    for (const Case& c : cases) {
        // The message has to reach standard error under --silent as well, since a script would
        // otherwise see a bare status 2 with no reason.
        for (const char* quiet : {"--nologo", "--silent"}) {
            const KnurlRun run = runKnurl(dir.root(), {quiet, c.option});
            EXPECT_EQ(run.status, 2) << c.option << " " << quiet;
            // Only the start is compared: what follows `is not valid JSON: ` is the parser's own
            // wording.
            EXPECT_TRUE(run.err.starts_with(c.error)) << run.err;
        }
    }
    // A baseline is read before anything is written.
    EXPECT_EQ(runKnurl(dir.root(), {"--baseline=broken.json"}).out, "");
}

// The order of this listing is part of what is tested, and it is not alphabetical; the JSON tests
// below pick rules by their place in it. A line ends at `\n`, not where a literal ends. The name
// column is two blanks wider than the longest name, style/private_field_name_case_prefix with 36
// characters, so a longer name would move the whole column.
const char* kDefaultRules =
    "lint/empty_else                       enabled   An Else branch must not be empty.\n"
    "lint/handle_exceptions                enabled   A Catch block must handle what it catches, "
    "not be empty.\n"
    "metrics/line_length                   enabled   A line, tabs counted as four blanks, may be "
    "at most max_line_length long.\n"
    "    max_line_length = 120 (default 120)\n"
    "metrics/method_length                 enabled   A method body may hold at most "
    "max_line_count non-blank lines.\n"
    "    max_line_count = 35 (default 35)\n"
    "metrics/trailing_whitespace           enabled   A line must not end in blanks or tabs. "
    "[fixable]\n"
    "metrics/type_function_count           enabled   A type may declare at most "
    "max_function_count functions.\n"
    "    max_function_count = 15 (default 15)\n"
    "metrics/type_methods_count            enabled   A type may declare at most "
    "max_method_count methods.\n"
    "    max_method_count = 15 (default 15)\n"
    "style/string_exceptions               enabled   Throw an object of an exception type, not a "
    "string.\n"
    "style/type_name_prefix                enabled   A type name must start with an upper-case "
    "T.\n"
    "    prefix = T (default T)\n"
    "style/field_name_prefix               enabled   A field name must not start with m_.\n"
    "    forbidden_prefix = m_ (default m_)\n"
    "style/private_field_name_case_prefix  enabled   A field name starting with _ must go on in "
    "lower case. [fixable]\n"
    "    case = camel (default camel)\n"
    "style/space_after_comma               enabled   A comma must be followed by a blank. "
    "[fixable]\n"
    "style/space_around_operator           enabled   The operators + - * / need a blank on both "
    "sides. [fixable]\n"
    "style/type_method_name_case           enabled   A method name (other than New) must start "
    "in lower case. [fixable]\n"
    "    case = camel (default camel)\n"
    "style/uppercase_constants             enabled   A constant's name must be written in upper "
    "case. [fixable]\n"
    "    case = upper (default upper)\n"
    "lint/self_assignment                  enabled   A variable or member must not be assigned to "
    "itself.\n"
    "lint/unreachable_code                 enabled   No statement may follow one that ends its "
    "block.\n"
    "lint/missing_return                   enabled   A function with a result type must return a "
    "value.\n"
    "lint/self_comparison                  enabled   A condition must not compare a value with "
    "itself.\n"
    "lint/not_precedence                   enabled   Not at the left of a comparison applies to "
    "the left operand alone.\n"
    "lint/duplicate_case                   enabled   A Case value must not repeat one of an "
    "earlier Case.\n"
    "lint/duplicate_condition              enabled   An ElseIf condition must not repeat an "
    "earlier one of its chain.\n"
    "lint/unused_local                     enabled   A local variable must be read.\n"
    "lint/unused_private                   enabled   A Private function, global or constant must "
    "be used in its module.\n"
    "lint/undefined_name                   enabled   Outside Strict, a name that is read must be "
    "declared or assigned.\n"
    "lint/missing_return_path              disabled  Every path of a function with a result type "
    "must end in a Return.\n"
    "lint/shadowed_field                   disabled  A local or parameter of a method must not "
    "hide a field.\n"
    "lint/unused_parameter                 disabled  A parameter must be read.\n";

// As the rules file is searched for upwards, this holds only while no folder above the scratch
// directory contains a knurl_rules.ini.
TEST(ListRulesEndToEnd, WithoutARulesFileEveryRuleHasItsDefaults) {
    ScratchDir dir;
    const KnurlRun run = runKnurl(dir.root(), {"--list-rules"});
    EXPECT_EQ(run.out,
              std::string(kDefaultRules) + "\nNo rules file found; every rule has its defaults.\n");
    // Having no rules file is an ordinary state and brings no warning; contrast a named file that
    // is missing, which ends the run.
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);

    const nlohmann::json json =
        nlohmann::json::parse(runKnurl(dir.root(), {"--list-rules", "--format=json"}).out);
    EXPECT_TRUE(json["rulesFile"].is_null());
    // An ASSERT, since the comparison after it reads index 2. Adding a rule changes this number
    // along with the text listing.
    ASSERT_EQ(json["rules"].size(), 28u);
    EXPECT_EQ(
        json["rules"][2],
        nlohmann::json::parse(R"({"name": "metrics/line_length", "enabled": true, "fixable": false,
                  "description": "A line, tabs counted as four blanks, may be at most max_line_length long.",
                  "parameters": [{"name": "max_line_length", "value": 120, "default": 120}]})"));
}

// The working directory is two levels below the rules file, so the search has to climb through
// src, where there is none, to the scratch root.
TEST(ListRulesEndToEnd, TheNearestRulesFileUpwardsOrTheNamedOneIsListed) {
    ScratchDir dir;
    dir.file("knurl_rules.ini",
             "[metrics/line_length]\nmax_line_length = 100\n"
             "[style/space_after_comma]\nenabled = false\n");
    // This file lies beside knurl_rules.ini but has another name, so the search passes it over and
    // it counts only when --rules names it.
    dir.file("other.ini", "[lint/empty_else]\nenabled = false\n");
    const std::string deep = dir.dir("src/gfx");

    const KnurlRun found = runKnurl(deep, {"--list-rules"});
    EXPECT_NE(found.out.find("metrics/line_length                   enabled   A line, tabs "
                             "counted as four blanks, may be at most max_line_length long.\n"
                             "    max_line_length = 100 (default 120)\n"),
              std::string::npos)
        << found.out;
    // The leading newline ties the match to the start of a line, and the two blanks after
    // `disabled` keep the column width, one less than the three after `enabled`.
    EXPECT_NE(found.out.find("\nstyle/space_after_comma               disabled  "),
              std::string::npos);
    EXPECT_TRUE(found.out.ends_with("\nRules file: " + dir.path("knurl_rules.ini") + "\n"));

    const nlohmann::json json =
        nlohmann::json::parse(runKnurl(deep, {"--list-rules", "--format=json"}).out);
    EXPECT_EQ(json["rulesFile"], dir.path("knurl_rules.ini"));
    // Index 11 is the place of this rule in the default listing, counted from 0: a rule that is
    // switched off keeps its place instead of dropping out.
    EXPECT_EQ(json["rules"][11]["name"], "style/space_after_comma");
    EXPECT_EQ(json["rules"][11]["enabled"], false);
    EXPECT_EQ(json["rules"][11]["fixable"], true);

    const KnurlRun named = runKnurl(deep, {"--list-rules", "--rules=../../other.ini"});
    EXPECT_TRUE(named.out.starts_with("lint/empty_else                       disabled  "));
    // The limit is back at 120 although the nearest knurl_rules.ini says 100: a named file takes
    // the place of the one found and is not merged with it.
    EXPECT_NE(named.out.find("    max_line_length = 120 (default 120)\n"), std::string::npos);
    // The path is shown as it was joined, with its `..` parts, and not shortened.
    EXPECT_TRUE(named.out.ends_with("\nRules file: " + deep + "/../../other.ini\n"));
}

TEST(RulesFileEndToEnd, TheNearestFileUpwardsOrTheNamedOneConfiguresTheInspection) {
    ScratchDir dir;
    dir.file("knurl_rules.ini", "[style/type_name_prefix]\nenabled = false\n");
    dir.file("strict.ini", "[metrics/line_length]\nmax_line_length = 5\n");
    const std::string deep = dir.dir("src");
    dir.file("src/a.bmx", "Type Foo\nEnd Type\n");
    // Foo would break style/type_name_prefix, so the clean result proves that the file one level
    // up was found. The next run names the source file and must find the same rules.
    EXPECT_EQ(runKnurl(deep, {"--nologo"}).out, "Inspecting 1 file\n.\n\n1 file inspected\n");
    EXPECT_EQ(runKnurl(deep, {"--nologo", "a.bmx"}).out,
              "Inspecting 1 file\n.\n\n1 file inspected\n");

    // strict.ini does not mention the prefix rule, so that rule is on again by default, and the
    // first check below shows that the nearer file was set aside.
    const KnurlRun named = runKnurl(deep, {"--nologo", "--rules=../strict.ini"});
    EXPECT_NE(named.out.find("a.bmx:1:6: C: Type name `Foo` should start with T\n"),
              std::string::npos)
        << named.out;
    // `End Type` has 8 characters against a limit of 5, hence `[8/5]`; the column given is that of
    // the limit.
    EXPECT_NE(named.out.find("a.bmx:2:5: C: Line is too long. [8/5]\n"), std::string::npos)
        << named.out;

    // A rules file that was named but is missing ends the run in each mode before anything reaches
    // standard output, even under --silent and for a mere listing. Falling back to the defaults
    // would hide a mistyped path.
    for (const char* option : {"--nologo", "--silent", "--list-rules"}) {
        const KnurlRun missing = runKnurl(deep, {option, "--rules=none.ini"});
        EXPECT_EQ(missing.out, "") << option;
        EXPECT_EQ(missing.err, "Cannot read the rules file \"" + deep +
                                   "/none.ini\": No such file or directory\n")
            << option;
        EXPECT_EQ(missing.status, 2) << option;
    }
}

}  // namespace
