#include "lsp/knurl_linter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/config_types.h"
#include "core/service_manager.h"
#include "core/type_registry.h"
#include "engine/engine_types.h"
#include "support/scratch_dir.h"

namespace {

class KnurlLinterTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        TypeRegistry& registry = TypeRegistry::instance();
        if (TTypeId::Of<Service>()) return;
        registry.add<Service>("Service");
        registerEngineTypes(registry);
        registerConfigTypes(registry);
    }

    // "rule: marked text" for each finding, the mark cut from the inspected text.
    static std::vector<std::string> marks(KnurlLinter& linter, const std::string& path,
                                          const std::string& text) {
        std::vector<std::string> out;
        for (const Finding& f : linter.inspect(path, text, 100).findings)
            out.push_back(f.rule + ": [" + text.substr(f.offset, f.length) + "] " + f.message);
        return out;
    }
};

// The marks land on the buffer's own bytes whatever the inspection reads differently: a
// byte-order mark, carriage returns, tabs that some rules count as four columns.
TEST_F(KnurlLinterTest, MarksPointIntoTheBuffer) {
    struct Case {
        const char* text;
        std::vector<std::string> marks;
    };
    const std::string comma = "style/space_after_comma: [,] Space missing after comma";
    const std::string trailing =
        "metrics/trailing_whitespace: [ \t] Trailing whitespace at end of line";
    const auto minusOf = [](const std::string& mark) {
        return "style/space_around_operator: [" + mark + "] Space missing from around `-` operator";
    };
    const std::string minus = minusOf("-");
    const Case cases[] = {
        {"Local a,b\n", {comma}},
        {"Local a,b ' knurl:disable-line style/space_after_comma\n", {}},  // a directive silences
        {"\xEF\xBB\xBFLocal a,b\r\n", {comma}},
        {"x = 1\r\n\tLocal a,b \t\r\n", {comma, trailing}},  // in order of position
        {"\t\tSign = -1\n\t\t\tx = a -1 \t\n", {minus, trailing}},
        {"Local s$ = \"\xC3\xA9",
         {"lint/syntax: [\"\xC3\xA9] String literal does not terminate before newline or EOF"}},
        // A lone carriage return inside a line, which the inspection drops, before the marks.
        // `y-1` is no name to declare: a syntax error too.
        {"Local s$ = \"a\rb\", x,y-1\n",
         {comma, "lint/syntax: [-] Expected an expression, found '-'", minusOf("-")}},
        {"Type Foo\r\nEnd Type\r\n",
         {"style/type_name_prefix: [Foo] Type name `Foo` should start with T"}},
    };
    ScratchDir tree;
    KnurlLinter linter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(marks(linter, tree.path("main.bmx"), c.text), c.marks);
    }
}

TEST_F(KnurlLinterTest, TheRulesFileOfTheDocumentsFolderAppliesAsItIsNow) {
    ScratchDir tree;
    tree.file("strict/knurl_rules.ini", "[style/space_after_comma]\nenabled = false\n");
    tree.dir("plain/deep");
    KnurlLinter linter;
    const std::string text = "Local a,b\n";
    const auto count = [&](const std::string& file) {
        return linter.inspect(tree.path(file), text, 100).findings.size();
    };
    EXPECT_EQ(count("strict/main.bmx"), 0u);
    EXPECT_EQ(count("plain/deep/main.bmx"), 1u);
    const std::string before = linter.rulesStamp(tree.path("plain/deep/main.bmx"));
    EXPECT_EQ(before, "");

    // A rules file that appears, is rewritten (same size, same second) or goes away counts at
    // the next inspection, and its stamp tells so without one.
    tree.file("plain/knurl_rules.ini", "[style/space_after_comma]\nenabled = false\n");
    const std::string made = linter.rulesStamp(tree.path("plain/deep/main.bmx"));
    EXPECT_NE(made, before);
    EXPECT_EQ(count("plain/deep/main.bmx"), 0u);
    tree.file("plain/knurl_rules.ini", "[style/space_after_comma]\nenabled = true \n");
    EXPECT_NE(linter.rulesStamp(tree.path("plain/deep/main.bmx")), made);
    EXPECT_EQ(count("plain/deep/main.bmx"), 1u);
    tree.file("plain/deep/knurl_rules.ini", "[style/space_after_comma]\nenabled = false\n");
    EXPECT_EQ(count("plain/deep/main.bmx"), 0u);
    std::filesystem::remove(tree.path("plain/deep/knurl_rules.ini"));
    EXPECT_EQ(count("plain/deep/main.bmx"), 1u);
    EXPECT_EQ(linter.inspect(tree.path("plain/deep/main.bmx"), text, 100).rulesStamp,
              linter.rulesStamp(tree.path("plain/deep/main.bmx")));
}

// The settings choose rules as --select and --ignore do, over the rules file.
TEST_F(KnurlLinterTest, SelectAndIgnoreChooseTheRules) {
    ScratchDir tree;
    tree.file("knurl_rules.ini", "[style/type_name_prefix]\nenabled = false\n");
    const std::string text = "Type Foo\nEnd Type\nLocal a,b\nx = a -1   \n";
    struct Case {
        std::optional<std::string> select;
        std::string ignore;
        std::vector<std::string> rules;
    };
    const Case cases[] = {
        {std::nullopt,
         "",
         {"style/space_after_comma", "style/space_around_operator", "metrics/trailing_whitespace"}},
        {std::nullopt, "STYLE", {"metrics/trailing_whitespace"}},
        {"style/type_name_prefix, metrics",
         "",
         {"style/type_name_prefix", "metrics/trailing_whitespace"}},
        {"all",
         "style/space_around_operator,metrics/trailing_whitespace",
         {"style/type_name_prefix", "style/space_after_comma"}},
        {"", "", {}},
    };
    KnurlLinter linter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.select.value_or("(none)") + " / " + c.ignore);
        EXPECT_TRUE(linter.configure({"", c.select, c.ignore, false}).empty());
        std::vector<std::string> rules;
        for (const Finding& f : linter.inspect(tree.path("main.bmx"), text, 100).findings)
            rules.push_back(f.rule);
        EXPECT_EQ(rules, c.rules);
    }
    EXPECT_EQ(linter.configure({"", "style/nope", "lint", false}),
              std::vector<std::string>{"select names no rule or category: style/nope"});
}

// Past the limit only the first offenses by position are kept, and the rest counted.
TEST_F(KnurlLinterTest, TheFirstOffensesUpToTheLimit) {
    ScratchDir tree;
    KnurlLinter linter;
    std::string text;
    for (int i = 0; i < 50; ++i)
        text += "Local a,b   \n";  // a comma and trailing blanks on each line
    const Inspection inspection = linter.inspect(tree.path("main.bmx"), text, 7);
    ASSERT_EQ(inspection.findings.size(), 7u);
    EXPECT_EQ(inspection.leftOut, 93u);
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(inspection.findings[i].offset, (i / 2) * 13 + (i % 2 ? 9 : 7)) << i;
}

TEST_F(KnurlLinterTest, ARulesFileNamedForTheSessionAppliesEverywhere) {
    ScratchDir tree;
    const std::string rules =
        tree.file("shared.ini", "[style/space_after_comma]\nenabled = false\n");
    tree.file("near/knurl_rules.ini", "[style/type_name_prefix]\nenabled = false\n");
    KnurlLinter linter(rules);
    const std::string text = "Local a,b\nType Foo\nEnd Type\n";
    const std::vector<std::string> expected = {
        "style/type_name_prefix: [Foo] Type name `Foo` should start with T"};
    EXPECT_EQ(marks(linter, tree.path("near/main.bmx"), text), expected);
    EXPECT_EQ(marks(linter, tree.path("elsewhere/main.bmx"), text), expected);
}

// Each fix is placed in the buffer's own bytes, and fixing everything keeps the buffer's line
// ends and byte-order mark.
TEST_F(KnurlLinterTest, FixesAreEditsOfTheBuffer) {
    ScratchDir tree;
    KnurlLinter linter;
    const std::string path = tree.path("main.bmx");
    // The string holds a lone carriage return, which the inspection drops, before the comma.
    const std::string text = "\xEF\xBB\xBF\tLocal c$ = \"\r\", a,b\r\n\tx = a -1\r\n";
    std::vector<std::string> fixed;
    for (const Finding& f : linter.inspect(path, text, 100).findings) {
        std::string one = text;
        for (auto e = f.fix.rbegin(); e != f.fix.rend(); ++e)
            one.replace(e->offset, e->length, e->replacement);
        fixed.push_back(f.rule + ": " + one);
    }
    EXPECT_EQ(fixed, (std::vector<std::string>{
                         "style/space_after_comma: \xEF\xBB\xBF\tLocal c$ = \"\r\", a, b\r\n"
                         "\tx = a -1\r\n",
                         "style/space_around_operator: \xEF\xBB\xBF\tLocal c$ = \"\r\", a,b\r\n"
                         "\tx = a - 1\r\n",
                     }));
    EXPECT_EQ(linter.fixAll(path, text),
              "\xEF\xBB\xBF\tLocal c$ = \"\r\", a, b\r\n\tx = a - 1\r\n");
    EXPECT_EQ(linter.fixAll(path, "Local a, b\n"), "Local a, b\n");
}

// Renames are unsafe: marked so, and made by fixAll only under the unsafeFixes setting.
TEST_F(KnurlLinterTest, UnsafeFixesAreMarkedAndMadeOnlyWhenAskedFor) {
    ScratchDir tree;
    KnurlLinter linter;
    const std::string path = tree.path("main.bmx");
    const std::string text = "Type TPlayer\n\tMethod Jump()\n\tEnd Method\nEnd Type\nLocal a,b\n";
    std::vector<std::pair<std::string, bool>> fixes;
    for (const Finding& f : linter.inspect(path, text, 100).findings)
        fixes.emplace_back(f.rule, f.unsafeFix);
    EXPECT_EQ(fixes,
              (std::vector<std::pair<std::string, bool>>{{"style/type_method_name_case", true},
                                                         {"style/space_after_comma", false}}));
    EXPECT_EQ(linter.fixAll(path, text),
              "Type TPlayer\n\tMethod Jump()\n\tEnd Method\nEnd Type\nLocal a, b\n");
    linter.configure({"", std::nullopt, "", true});
    EXPECT_EQ(linter.fixAll(path, text),
              "Type TPlayer\n\tMethod jump()\n\tEnd Method\nEnd Type\nLocal a, b\n");
}

}  // namespace

// A document sees what the files it Includes declare and use, as they were when first read: a
// change to one of them shows once that file is itself inspected.
TEST_F(KnurlLinterTest, IncludedFilesAreReadOnceAndAgainWhenInspected) {
    ScratchDir tree;
    const std::string main =
        "SuperStrict\nInclude \"part.bmx\"\nPrivate\nFunction Helper()\nEnd Function\n";
    const std::string unused =
        "lint/unused_private: [Helper] The private function `Helper` is never used in its module";
    const std::string part = tree.file("part.bmx", "Helper()\n");
    KnurlLinter linter;
    EXPECT_TRUE(linter.configure({"", std::string("lint/unused_private"), "", false}).empty());
    EXPECT_EQ(marks(linter, tree.path("main.bmx"), main), std::vector<std::string>{});
    tree.file("part.bmx", "Print 1\n");
    EXPECT_EQ(marks(linter, tree.path("main.bmx"), main), std::vector<std::string>{});
    marks(linter, part, "Print 1\n");
    EXPECT_EQ(marks(linter, tree.path("main.bmx"), main), std::vector<std::string>{unused});
}

TEST_F(KnurlLinterTest, WithAModuleDirectoryTheImportsOfADocumentAreKnown) {
    ScratchDir tree;
    tree.file("mod/brl.mod/blitz.mod/blitz.bmx", "Strict\nModule BRL.Blitz\nGlobal AppTitle$\n");
    const std::string text = "a = AppTitle + speeed\n";
    const std::string nowhere =
        "lint/undefined_name: [speeed] `speeed` is declared nowhere in the file or what it "
        "imports, so it is a new variable holding 0";
    KnurlLinter alone;
    EXPECT_TRUE(alone.configure({"", std::string("lint/undefined_name"), "", false}).empty());
    EXPECT_EQ(marks(alone, tree.path("main.bmx"), text), std::vector<std::string>{});
    KnurlLinter linter("", tree.path("mod"));
    EXPECT_TRUE(linter.configure({"", std::string("lint/undefined_name"), "", false}).empty());
    EXPECT_EQ(marks(linter, tree.path("main.bmx"), text), std::vector<std::string>{nowhere});
    // The module, once inspected as a document, is read again for the others.
    const std::string module = tree.file("mod/brl.mod/blitz.mod/blitz.bmx",
                                         "Strict\nModule BRL.Blitz\nGlobal AppTitle$, Speeed\n");
    marks(linter, module, "Strict\nModule BRL.Blitz\nGlobal AppTitle$, Speeed\n");
    EXPECT_EQ(marks(linter, tree.path("main.bmx"), text), std::vector<std::string>{});
}
