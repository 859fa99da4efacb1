// undefined_name with the module directory known: a name that no file of the imports declares,
// once every one of them was read. The fixture folder (import_fixture/) holds a small module
// directory (mod/: brl.blitz with a file import and an Include, brl.deep, brl.other and
// pub.tools, which imports brl.deep), one whose brl.blitz does not parse (broken_mod/), files
// with and without a Framework, an import that is missing or does not parse, and a part that
// another file includes.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "collect/text_file.h"
#include "engine/base_reporter.h"
#include "engine/file_inspector.h"
#include "engine/import_index.h"
#include "engine/module_index.h"
#include "engine/runner.h"
#include "platform/path_ops.h"
#include "rules/lint_undefined_name_rule.h"

namespace {

const std::string kFixture = std::string(KNURL_TEST_DIR) + "/import_fixture/";

using Hit = std::pair<int, std::string>;  // line, message

std::vector<Hit> inspect(const std::string& file, ImportIndex* imports) {
    Lint_UndefinedNameRule rule;
    OffenseCollector reporter;
    ModuleIndex modules;
    FileInspector inspector;
    inspector.addRule(&rule).setReporter(&reporter).setModuleIndex(&modules).setImportIndex(
        imports);
    inspector.inspectFile(kFixture + file);
    std::vector<Hit> hits;
    for (const auto& offense : reporter.offenses())
        hits.emplace_back(offense->line, offense->message);
    return hits;
}

Hit nowhere(int line, const std::string& name) {
    return {line, "`" + name +
                      "` is declared nowhere in the file or what it imports, so it is a new "
                      "variable holding 0"};
}

const Hit kTotl{7,
                "`totl` is declared and assigned nowhere, so it is a new variable holding 0; "
                "did you mean `total`?"};

TEST(ImportRulesTest, ANameNoImportDeclaresIsReportedOnceEveryImportWasRead) {
    struct Case {
        const char* file;
        const char* modules;  // the module directory under the fixture, "" for none
        std::vector<Hit> hits;
    };
    const Case cases[] = {
        // Found in every brl and pub module, in brl.blitz's own Import and Include and its
        // Extern block; the Private names of a module do not count; a near name still wins
        // with its own message; `count :+ 1` assigns count.
        {"noframework.bmx",
         "mod",
         {nowhere(4, "speeed"), nowhere(5, "SecretSpeed"), nowhere(5, "BlitzSecret"), kTotl}},
        // The Framework's module and what it imports (brl.deep), not the other modules.
        {"framework.bmx", "mod", {nowhere(4, "OtherValue")}},
        // An import that is not there, or does not parse, may declare anything.
        {"missing_import.bmx", "mod", {}},
        {"broken_import.bmx", "mod", {}},
        {"noframework.bmx", "broken_mod", {kTotl}},
        // host.bmx includes it: HostValue is declared there.
        {"parts/piece.bmx", "mod", {}},
        // Without the module directory, only a near name tells.
        {"noframework.bmx", "", {kTotl}},
        {"framework.bmx",
         "",
         {{3,
           "`ToolSpeed` is declared and assigned nowhere, so it is a new variable holding 0; "
           "did you mean `ToolSpeeds`?"}}},
    };
    for (const Case& c : cases) {
        std::vector<Hit> hits;
        if (*c.modules) {
            ImportIndex imports(kFixture + c.modules);
            hits = inspect(c.file, &imports);
        } else {
            hits = inspect(c.file, nullptr);
        }
        EXPECT_EQ(hits, c.hits) << c.file << " with " << c.modules;
    }
}

TEST(ImportIndexTest, ModulesAreFoundWhereTheCompilerLooks) {
    ImportIndex imports(kFixture + "mod");
    EXPECT_EQ(imports.modulePath("BRL.Max2D"),
              RealPath(kFixture + "mod/brl.mod/max2d.mod/max2d.bmx"));
    const std::vector<std::string> expected = {
        RealPath(kFixture + "mod/brl.mod/blitz.mod/blitz.bmx"),
        RealPath(kFixture + "mod/brl.mod/deep.mod/deep.bmx"),
        RealPath(kFixture + "mod/brl.mod/other.mod/other.bmx"),
        RealPath(kFixture + "mod/pub.mod/tools.mod/tools.bmx")};
    std::vector<std::string> all = imports.allModules();
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, expected);
    // A set of names is made once and shared by the files that import alike.
    const auto closure = imports.closureOf({expected[3]});
    EXPECT_EQ(imports.closureOf({expected[3]}), closure);
    EXPECT_TRUE(closure->complete);
    EXPECT_TRUE(closure->names.count("toolspeed"));
    EXPECT_TRUE(closure->names.count("deepvalue"));
    EXPECT_FALSE(closure->names.count("secretspeed"));
    EXPECT_FALSE(
        imports.closureOf({RealPath(kFixture + "mod/pub.mod/absent.mod/absent.bmx")})->complete);
}

// A module file read for its names hands its scan and parse to the module index, which keeps it
// for the file's own inspection when it keeps parses.
TEST(ImportIndexTest, AFileReadForItsNamesHandsItsParseToTheModuleIndex) {
    const std::string tools = RealPath(kFixture + "mod/pub.mod/tools.mod/tools.bmx");
    const std::optional<std::string> text = LoadText(tools);
    ASSERT_TRUE(text);
    ModuleIndex keeping;
    keeping.setKeepsParsed(true);
    ImportIndex imports(kFixture + "mod");
    imports.setModuleIndex(&keeping);
    ASSERT_TRUE(imports.closureOf({tools})->complete);
    EXPECT_TRUE(keeping.takeParsed(tools, *text));
    EXPECT_FALSE(keeping.takeParsed(tools, *text));  // taken once

    ModuleIndex notKeeping;
    ImportIndex reading(kFixture + "mod");
    reading.setModuleIndex(&notKeeping);
    ASSERT_TRUE(reading.closureOf({tools})->complete);
    EXPECT_FALSE(notKeeping.takeParsed(tools, *text));
}

std::vector<std::tuple<std::string, int, std::string>> runOver(
    const std::vector<std::string>& sources, int jobs) {
    Lint_UndefinedNameRule rule;
    CollectingReporter reporter;
    Runner runner;
    runner.setReporter(&reporter).setSources(sources);
    runner.setRules({&rule}).setJobs(jobs).setModuleDirectory(kFixture + "mod");
    runner.execute();
    std::vector<std::tuple<std::string, int, std::string>> found;
    for (const auto& offense : reporter.offenses())
        found.emplace_back(offense->path(), offense->line, offense->message);
    return found;
}

TEST(ImportJobsTest, ARunGivesTheSameOffensesForEveryJobCount) {
    // Every file many times, so that threads ask for the same modules at once.
    std::vector<std::string> sources;
    for (int round = 0; round < 12; ++round)
        for (const char* file :
             {"noframework.bmx", "framework.bmx", "missing_import.bmx", "parts/piece.bmx"})
            sources.push_back(kFixture + file);
    const auto serial = runOver(sources, 1);
    EXPECT_EQ(serial.size(), 12u * 5u);
    EXPECT_EQ(runOver(sources, 8), serial);
}

}  // namespace
