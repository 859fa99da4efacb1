#include "lsp/knurl_linter.h"

#include <gtest/gtest.h>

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
        for (const Finding& f : linter.inspect(path, text))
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
        {"x = 1\r\n\tLocal a,b \t\r\n", {trailing, comma}},
        {"\t\tSign = -1\n\t\t\tx = a -1 \t\n", {trailing, minus, minus}},
        {"Local s$ = \"\xC3\xA9",
         {"lint/syntax: [] String literal does not terminate before newline or EOF"}},
        // A lone carriage return inside a line, which the inspection drops, before the marks.
        {"Local s$ = \"a\rb\", x,y-1\n", {comma, minusOf("-")}},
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

TEST_F(KnurlLinterTest, TheRulesFileOfTheDocumentsFolderApplies) {
    ScratchDir tree;
    tree.file("strict/knurl_rules.ini", "[style/space_after_comma]\nenabled = false\n");
    tree.dir("plain");
    KnurlLinter linter;
    const std::string text = "Local a,b\n";
    EXPECT_TRUE(linter.inspect(tree.path("strict/main.bmx"), text).empty());
    EXPECT_EQ(linter.inspect(tree.path("plain/main.bmx"), text).size(), 1u);

    // A changed rules file counts once the linter is told to read the rules again.
    tree.file("plain/knurl_rules.ini", "[style/space_after_comma]\nenabled = false\n");
    EXPECT_EQ(linter.inspect(tree.path("plain/main.bmx"), text).size(), 1u);
    linter.reloadRules();
    EXPECT_TRUE(linter.inspect(tree.path("plain/main.bmx"), text).empty());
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
    for (const Finding& f : linter.inspect(path, text)) {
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

}  // namespace
