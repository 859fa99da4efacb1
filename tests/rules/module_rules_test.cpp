// The model rules across files: a file and the files it Includes are one module scope, and a base
// type is found through the files it Imports. The fixture folder (module_fixture/) holds a file
// Including a part, one Importing a base type whose own base lies in a third file, an Include
// cycle and an Include of a file that does not exist.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base_reporter.h"
#include "engine/file_inspector.h"
#include "engine/module_index.h"
#include "engine/runner.h"
#include "platform/path_ops.h"
#include "rules/lint_missing_return_rule.h"
#include "rules/lint_self_assignment_rule.h"
#include "rules/lint_shadowed_field_rule.h"
#include "rules/lint_undefined_name_rule.h"
#include "rules/lint_unreachable_code_rule.h"
#include "rules/lint_unused_private_rule.h"
#include "support/scratch_dir.h"

namespace {

const std::string kFixture = std::string(KNURL_TEST_DIR) + "/module_fixture/";

// The model rules that look beyond the file, each a fresh one.
struct ModelRules {
    Lint_UnusedPrivateRule unusedPrivate;
    Lint_UnreachableCodeRule unreachable;
    Lint_MissingReturnRule missingReturn;
    Lint_SelfAssignmentRule selfAssignment;
    Lint_ShadowedFieldRule shadowedField;
    Lint_UndefinedNameRule undefinedName;

    std::vector<BaseRule*> all() {
        return {&unusedPrivate,  &unreachable,   &missingReturn,
                &selfAssignment, &shadowedField, &undefinedName};
    }
};

using Hit = std::pair<int, std::string>;  // line, message

std::vector<Hit> inspect(const std::string& file, ModuleIndex* index) {
    ModelRules rules;
    OffenseCollector reporter;
    FileInspector inspector;
    inspector.addRules(rules.all()).setReporter(&reporter).setModuleIndex(index);
    inspector.inspectFile(kFixture + file);
    std::vector<Hit> hits;
    for (const auto& offense : reporter.offenses())
        hits.emplace_back(offense->line, offense->message);
    // In line order: the inspector hands them over rule by rule.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const Hit& a, const Hit& b) { return a.first < b.first; });
    return hits;
}

struct Case {
    const char* file;
    std::vector<Hit> withModule;  // with the run's index of included and imported files
    std::vector<Hit> alone;       // without one: what the file shows by itself
};

const Case kCases[] = {
    {"includer.bmx",
     {{9, "The private function `Unused` is never used in its module"},
      {17, "Unreachable code: it follows a call of `Fail`, which always throws in the same block"},
      {26, "`Total` declares the result type `Int` but never returns a value: every call gets 0"}},
     // Alone, the part's use of UsedInPart is unseen, Fail may return and Note may throw.
     {{5, "The private function `UsedInPart` is never used in its module"},
      {9, "The private function `Unused` is never used in its module"}}},
    {"derived.bmx",
     {{5, "The parameter `x` hides the field of that name"},
      {6, "`x` is assigned to itself; to set the field, write `Self.x = x`"},
      // y is a field of TRoot, the base of TShape, found through base/shape.bmx's own Import.
      {7, "The local `y` hides the field of that name"},
      // Area overrides TShape's; Extra is its own.
      {15, "`Extra` declares the result type `Int` but never returns a value: every call gets 0"}},
     {{6, "`x` is assigned to itself"}}},
    {"cycle_a.bmx",
     {{9, "The private function `Unused` is never used in its module"}},
     {{5, "The private function `UsedInB` is never used in its module"},
      {9, "The private function `Unused` is never used in its module"}}},
    // The part of the cycle: it has no Strict, so its privates are left to its includer.
    {"cycle_b.bmx", {}, {}},
    // What nowhere.bmx holds is unknown: Helper may be used there, and Note may throw.
    {"missing_include.bmx", {}, {{5, "The private function `Helper` is never used in its module"}}},
};

TEST(ModuleRulesTest, IncludedAndImportedFilesAreSeenFromTheFileThatNamesThem) {
    for (const Case& c : kCases) {
        ModuleIndex index;
        EXPECT_EQ(inspect(c.file, &index), c.withModule) << c.file;
        EXPECT_EQ(inspect(c.file, nullptr), c.alone) << c.file << " alone";
    }
}

TEST(ModuleIndexTest, PathsResolveFromTheNamingFilesFolderAndEachFileIsMadeOnce) {
    // RealPath of the expected path: on Windows an absolute path gains the current drive.
    EXPECT_EQ(ModuleIndex::Resolve("/a/b/main.bmx", "parts/x.bmx"), RealPath("/a/b/parts/x.bmx"));
    EXPECT_EQ(ModuleIndex::Resolve("/a/b/main.bmx", "../c\\y.bmx"), RealPath("/a/c/y.bmx"));
    EXPECT_EQ(ModuleIndex::Resolve("/a/b/main.bmx", "/abs/z.bmx"), RealPath("/abs/z.bmx"));
    // Whether joined as written or resolved, what RealPath makes of the folder and the path.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/a/b/main.bmx", "x.bmx"},      {"/main.bmx", "x.bmx"},
        {"/a/b/main.bmx", "p\\q/x.bmx"}, {"/a/b/main.bmx", "./x.bmx"},
        {"/a/b/main.bmx", "p//x.bmx"},   {"/a/b/main.bmx", "p/../../x.bmx"},
        {"/a/b/main.bmx", "x.bmx/"},     {"/a/./b/main.bmx", "x.bmx"},
        {"/a/../b/main.bmx", "x.bmx"},   {"//server/share/main.bmx", "x.bmx"},
        {"//server/main.bmx", "x.bmx"},  {"C:/a/main.bmx", "x.bmx"},
        {"C:main.bmx", "x.bmx"},         {"a/main.bmx", "x.bmx"},
        {"main.bmx", "x.bmx"},           {"/a/b\\c/main.bmx", "x.bmx"},
    };
    for (const auto& [from, written] : cases) {
        const std::string folder = ExtractDir(from);
        const std::string path = FixPath(written);
        const std::string joined =
            folder.empty() || folder.back() == '/' ? folder + path : folder + "/" + path;
        EXPECT_EQ(ModuleIndex::Resolve(from, written), RealPath(joined)) << from << " " << written;
    }
    // A part named from a file in a root folder lies in that root, not on a server "//x.bmx".
    EXPECT_EQ(ModuleIndex::Resolve("/main.bmx", "x.bmx"), RealPath("/x.bmx"));

    ModuleIndex index;
    const auto shape = index.factsOf(RealPath(kFixture + "base/shape.bmx"));
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->imports, std::vector<std::string>{RealPath(kFixture + "base/root.bmx")});
    EXPECT_TRUE(shape->types.count("tshape"));
    EXPECT_EQ(index.factsOf(RealPath(kFixture + "base/shape.bmx")), shape);
    EXPECT_FALSE(index.factsOf(RealPath(kFixture + "nowhere.bmx")));
    EXPECT_FALSE(index.factsOf(RealPath(kFixture)));  // a folder is no source
#ifndef _WIN32
    EXPECT_FALSE(index.factsOf("/dev/zero"));  // nor a device, which would never end
#endif

    const auto helpers = index.factsOf(RealPath(kFixture + "parts/helpers.bmx"));
    ASSERT_TRUE(helpers);
    EXPECT_TRUE(helpers->throwing.count("fail"));
    EXPECT_FALSE(helpers->throwing.count("note"));
    const auto used = index.usesOf(RealPath(kFixture + "parts/helpers.bmx"));
    ASSERT_TRUE(used);
    EXPECT_TRUE(used->count("usedinpart"));
    EXPECT_FALSE(index.usesOf(RealPath(kFixture + "nowhere.bmx")));
}

TEST(ModuleIndexTest, AnInspectedPartHandsOverTheFactsTheIndexWouldMakeOfIt) {
    ScratchDir scratch;
    const std::string includer = scratch.file("includer.bmx",
                                              "SuperStrict\n"
                                              "Include \"part.bmx\"\n"
                                              "Private\n"
                                              "Function Used:Int()\n"
                                              "\tReturn 1\n"
                                              "End Function\n"
                                              "Function Unused:Int()\n"
                                              "\tReturn 2\n"
                                              "End Function\n");
    const std::string partText =
        "' A part without a header, as an includer sees it.\n"
        "Global count = 0\n"
        "Type TPart Extends TBase\n"
        "\tField size:Int\n"
        "\tMethod Grow() \n"
        "\t\tsize :+ Used()\n"
        "\tEnd Method\n"
        "End Type\n"
        "Function Fail()\n"
        "\tThrow \"no\"\n"
        "End Function\n"
        "total = count\n";
    const std::string part = scratch.file("part.bmx", partText);
    const std::string strict = scratch.file("strict.bmx", "Strict\nGlobal g = 1\n");
    ModuleIndex made;
    const auto expected = made.factsOf(RealPath(part));
    ASSERT_TRUE(expected);

    // An editor's buffer is not the file: nothing is taken from it.
    ModelRules rules;
    ModuleIndex index;
    FileInspector inspector;
    inspector.addRules(rules.all()).setModuleIndex(&index);
    inspector.inspectText(part, partText + "Global other = 1\n");
    // From disk it is taken, equal to what the index would make: the index reads it no more
    // (gone from disk, it is still known), and its includer sees the same module.
    inspector.inspectFile(part);
    inspector.inspectFile(strict);
    std::filesystem::remove(test_os::PathOf(part));
    std::filesystem::remove(test_os::PathOf(strict));
    const auto taken = index.factsOf(RealPath(part));
    ASSERT_TRUE(taken);
    EXPECT_EQ(*taken, *expected);
    EXPECT_FALSE(taken->declared.count("other"));
    // A file with a header is not one another file includes: it is read when asked.
    EXPECT_FALSE(index.factsOf(RealPath(strict)));

    // The includer sees the same module whether its part was inspected first or not.
    scratch.file("part.bmx", partText);
    auto messages = [&](ModuleIndex& modules) {
        OffenseCollector reporter;
        inspector.setModuleIndex(&modules).setReporter(&reporter).inspectFile(includer);
        std::vector<std::string> found;
        for (const auto& offense : reporter.offenses())
            found.push_back(std::string(offense->message));
        return found;
    };
    ModuleIndex fresh;
    const std::vector<std::string> first = messages(fresh);
    EXPECT_EQ(first, std::vector<std::string>{
                         "The private function `Unused` is never used in its module"});
    EXPECT_EQ(messages(index), first);
}

TEST(ModuleIndexTest, AFileReadForAModuleIsInspectedFromItsKeptParseWhileItsTextIsTheSame) {
    ScratchDir scratch;
    const std::string text =
        "SuperStrict\n"
        "Type TBase\n"
        "\tField x:Int\n"
        "\tMethod SetX(x:Int)\n"
        "\t\tx = x\n"
        "\tEnd Method\n"
        "End Type\n";
    const std::string changed = text + "Function Half:Int(n:Int)\n\tn = n\nEnd Function\n";
    const std::string file = scratch.file("base.bmx", text);
    auto messages = [&](ModuleIndex* modules) {
        ModelRules rules;
        OffenseCollector reporter;
        FileInspector inspector;
        inspector.addRules(rules.all()).setReporter(&reporter).setModuleIndex(modules);
        inspector.inspectFile(file);
        std::vector<std::string> found;
        for (const auto& offense : reporter.offenses())
            found.push_back(std::string(offense->message));
        return found;
    };
    const std::vector<std::string> alone = messages(nullptr);
    ASSERT_EQ(alone.size(), 2u);

    // Not kept unless asked for.
    ModuleIndex index;
    ASSERT_TRUE(index.typesOf(RealPath(file)));
    EXPECT_FALSE(index.takeParsed(RealPath(file), text));

    // Its whole facts come from its model alone, kept with the parse; its types need none.
    ModuleIndex modelled;
    modelled.setKeepsParsed(true);
    ASSERT_TRUE(modelled.factsOf(RealPath(file)));
    const std::unique_ptr<ParsedFile> whole = modelled.takeParsed(RealPath(file), text);
    ASSERT_TRUE(whole);
    EXPECT_TRUE(whole->alone);
    ModuleIndex typed;
    typed.setKeepsParsed(true);
    ASSERT_TRUE(typed.typesOf(RealPath(file)));
    const std::unique_ptr<ParsedFile> types = typed.takeParsed(RealPath(file), text);
    ASSERT_TRUE(types);
    EXPECT_FALSE(types->alone);

    // Kept, the inspection takes it (and its model) and finds what it finds by itself.
    ModuleIndex keeping;
    keeping.setKeepsParsed(true);
    ASSERT_TRUE(keeping.factsOf(RealPath(file)));
    EXPECT_EQ(messages(&keeping), alone);
    EXPECT_FALSE(keeping.takeParsed(RealPath(file), text));

    // Changed on disk after it was read: the inspection scans the new text.
    ModuleIndex stale;
    stale.setKeepsParsed(true);
    ASSERT_TRUE(stale.typesOf(RealPath(file)));
    scratch.file("base.bmx", changed);
    const std::vector<std::string> now = messages(nullptr);
    EXPECT_GT(now.size(), alone.size());
    EXPECT_EQ(messages(&stale), now);
}

// A file that imports other.bmx and declares TBase, naming TGhost in a comment only (which an
// outline read from the words counts, and one read from the tree does not).
constexpr const char* kOutlined =
    "SuperStrict\n"
    "' Type TGhost is named in a comment only\n"
    "Import \"other.bmx\"\n"
    "Type TBase\n"
    "\tField x:Int\n"
    "End Type\n";

// An outline's type names, sorted.
std::vector<std::string> names(const semantic::FileOutline& outline) {
    std::vector<std::string> sorted(outline.typeNames.begin(), outline.typeNames.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// A lookup's outline of a file the run has not inspected yet is read from its parse, which waits
// for that inspection; an inspected file (or one with no room, or no run keeping parses) is
// outlined from its words, which count a comment's too.
TEST(ModuleIndexTest, AFileNotInspectedYetIsOutlinedFromItsParseAndItsInspectionTakesIt) {
    ScratchDir scratch;
    const std::string text = kOutlined;
    const std::string path = RealPath(scratch.file("base.bmx", text));
    const std::string other = RealPath(scratch.file("other.bmx", "Type TOther\nEnd Type\n"));
    const std::string broken =
        RealPath(scratch.file("broken.bmx", "Type TBroken\n\tField = \nEnd Type\n"));

    ModuleIndex fresh;
    const auto facts = fresh.typesOf(path);
    ASSERT_TRUE(facts);
    ModuleIndex index;
    index.setKeepsParsed(true);
    const auto parsed = index.outlineOf(path);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(names(*parsed), std::vector<std::string>{"tbase"});
    EXPECT_EQ(parsed->references, std::vector<std::string>{other});
    // The facts made afterwards are of that parse, the same as any read's; it stays kept.
    const auto made = index.typesOf(path);
    ASSERT_TRUE(made);
    EXPECT_EQ(*made, *facts);
    EXPECT_TRUE(index.takeParsed(path, text));
    // Facts made already are the outline of a file asked for later.
    const auto known = index.typesOf(other);
    ASSERT_TRUE(known);
    EXPECT_EQ(names(*index.outlineOf(other)), std::vector<std::string>{"tother"});
    // A file that does not parse has no facts, whatever its outline holds.
    EXPECT_TRUE(index.outlineOf(broken));
    EXPECT_FALSE(index.typesOf(broken));

    for (const bool inspected : {false, true}) {
        ModuleIndex words;
        words.setKeepsParsed(inspected);
        if (inspected) {
            EXPECT_FALSE(words.takeParsed(path, text));
        }
        const auto outline = words.outlineOf(path);
        ASSERT_TRUE(outline);
        EXPECT_EQ(names(*outline), (std::vector<std::string>{"tbase", "tghost"}));
        EXPECT_EQ(outline->references, std::vector<std::string>{other});
        EXPECT_FALSE(words.takeParsed(path, text));
    }
}

TEST(ModuleIndexTest, AnInspectedFileIsOutlinedAsItsInspectionRecordedIt) {
    ScratchDir scratch;
    const std::string text = kOutlined;
    const std::string path = RealPath(scratch.file("base.bmx", text));
    const std::string other = RealPath(scratch.file("other.bmx", "Type TOther\nEnd Type\n"));
    // Files enough that the table of recorded outlines grows while they are inspected.
    std::vector<std::string> many;
    for (int i = 0; i < 80; ++i) {
        const std::string name = std::to_string(i);
        std::string file = "t";
        file.append(name).append(".bmx");
        std::string source = "Type T";
        source.append(name).append("\nEnd Type\n");
        many.push_back(scratch.file(file, source));
    }
    ModelRules rules;
    // Only a run that keeps parses (files on disk, no fixes) records them; else the words count.
    for (const bool keeps : {true, false}) {
        ModuleIndex index;
        index.setKeepsParsed(keeps);
        FileInspector inspector;
        inspector.addRules(rules.all()).setModuleIndex(&index);
        inspector.inspectFile(path);
        for (const std::string& file : many)
            inspector.inspectFile(file);
        const auto outline = index.outlineOf(path);
        ASSERT_TRUE(outline);
        const std::vector<std::string> expected =
            keeps ? std::vector<std::string>{"tbase"} : std::vector<std::string>{"tbase", "tghost"};
        EXPECT_EQ(names(*outline), expected);
        EXPECT_EQ(outline->references, std::vector<std::string>{other});
        const auto last = index.outlineOf(RealPath(many.back()));
        ASSERT_TRUE(last);
        EXPECT_EQ(names(*last), std::vector<std::string>{"t79"});
        EXPECT_TRUE(last->references.empty());
    }
}

// Collects what a run reports, file by file in source order.
std::vector<std::tuple<std::string, int, std::string>> runOver(
    const std::vector<std::string>& sources, int jobs) {
    ModelRules rules;
    CollectingReporter reporter;
    Runner runner;
    runner.setReporter(&reporter).setSources(sources);
    runner.setRules(rules.all()).setJobs(jobs);
    runner.execute();
    std::vector<std::tuple<std::string, int, std::string>> found;
    for (const auto& offense : reporter.offenses())
        found.emplace_back(offense->path(), offense->line, offense->message);
    return found;
}

TEST(ModuleJobsTest, ARunGivesTheSameOffensesForEveryJobCount) {
    // Every file many times, so that threads ask for the same included files at once.
    std::vector<std::string> sources;
    for (int round = 0; round < 12; ++round)
        for (const char* file : {"includer.bmx", "derived.bmx", "cycle_a.bmx", "cycle_b.bmx",
                                 "missing_include.bmx", "parts/helpers.bmx", "base/shape.bmx"})
            sources.push_back(kFixture + file);
    const auto serial = runOver(sources, 1);
    EXPECT_EQ(serial.size(), 12u * 8u);
    EXPECT_EQ(runOver(sources, 8), serial);
}

}  // namespace
