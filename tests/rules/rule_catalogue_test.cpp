// The catalogue: the public names in rule order, what a rule's copy keeps, and each rule's
// documented example pair run through the rule.
#include "rules/rule_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/base_reporter.h"
#include "engine/base_rule.h"
#include "engine/file_inspector.h"
#include "lexer/source_file.h"
#include "rules/rule_documentation.h"

namespace {

// A new rule has to satisfy the checks in this loop and be placed after the fifteen listed names.
TEST(RuleCatalogueTest, NamesCategoriesAndOrderAreTheRulesFilesOwn) {
    std::vector<std::string> names;
    for (const RuleInfo& rule : RuleCatalogue()) {
        names.push_back(rule.name);
        // The category must be the part of the name before the slash, so `lint/empty_else` belongs
        // to `lint`.
        EXPECT_EQ(rule.name.substr(0, rule.name.find('/')), rule.category) << rule.name;
        EXPECT_FALSE(rule.summary.empty() || rule.finds.empty() || rule.why.empty()) << rule.name;
        // Holds in both directions: a rule that offers a fix must document it, and a rule without
        // one must not.
        EXPECT_EQ(rule.fix == FixSafety::None, rule.fixDoc.empty()) << rule.name;
        for (const RuleParameter& parameter : rule.parameters)
            EXPECT_FALSE(parameter.doc.empty()) << rule.name << "." << parameter.key;
    }
    const std::vector<std::string> expected = {
        "lint/empty_else",
        "lint/handle_exceptions",
        "metrics/line_length",
        "metrics/method_length",
        "metrics/trailing_whitespace",
        "metrics/type_function_count",
        "metrics/type_methods_count",
        "style/string_exceptions",
        "style/type_name_prefix",
        "style/field_name_prefix",
        "style/private_field_name_case_prefix",
        "style/space_after_comma",
        "style/space_around_operator",
        "style/type_method_name_case",
        "style/uppercase_constants",
    };
    // The first fifteen keep their names and order; later rules come after them.
    ASSERT_GE(names.size(), expected.size());
    // The size assertion above keeps `names.begin()` plus fifteen inside the vector. Only that
    // leading part is compared, so appended rules do not break the test.
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + long(expected.size())),
              expected);
    // A set drops duplicates, so equal sizes mean that no name occurs twice.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    // Lookup ignores case and returns the address of the catalogue's own entry, which requires
    // `RuleCatalogue()` to hand out the same storage on each call. Index 11 is
    // `style/space_after_comma`, counting from zero in the list above.
    EXPECT_EQ(FindRuleInfo("STYLE/Space_After_Comma"), &RuleCatalogue()[11]);
    EXPECT_EQ(FindRuleInfo("style/none"), nullptr);
}

// A worker thread checks with copies of the rules: each copy must carry every parameter of its
// original, its entry and enabled flag, and no reporter.
TEST(RuleCatalogueTest, RuleCopiesCarryEverySetting) {
    for (const RuleInfo& info : RuleCatalogue()) {
        const std::unique_ptr<BaseRule> made = CreateRule(info);
        BaseRule* rule = made.get();
        // Compares addresses: a rule points at its catalogue entry and does not hold a copy of it.
        ASSERT_EQ(rule->info(), &info);
        // Parameters are set through their text form, with a value that suits the type: a number,
        // the last of the listed choices, or a plain string. A parameter that `copyRule` forgets
        // then shows up as a difference in the comparison at the end of the loop.
        for (const RuleParameter& parameter : rule->info()->parameters)
            parameter.set(*rule, parameter.type == RuleParameter::Type::Integer ? "4242"
                                 : parameter.type == RuleParameter::Type::Choice
                                     ? parameter.choices.back()
                                     : "Xy_");
        // One rule is disabled and the others enabled, so the copy is checked for both states of
        // the flag.
        rule->setEnabled(rule->name != "metrics/line_length");
        const std::unique_ptr<BaseRule> copy = rule->copyRule();
        ASSERT_NE(copy, nullptr) << rule->name;
        // `typeid` on the dereferenced pointers gives the dynamic types, so a `copyRule` that
        // builds some other class is caught here.
        EXPECT_EQ(typeid(*copy), typeid(*rule));
        EXPECT_EQ(copy->info(), rule->info());
        EXPECT_EQ(copy->name, rule->name);
        EXPECT_EQ(copy->isDisabled(), rule->isDisabled()) << rule->name;
        EXPECT_EQ(copy->reporter(), nullptr);
        for (const RuleParameter& parameter : rule->info()->parameters)
            EXPECT_EQ(parameter.get(*copy), parameter.get(*rule)) << rule->name;
    }
}

// Returns the rule name of each offense in `source`, in reporting order. The rule is enabled
// explicitly, whatever state `CreateRule` leaves it in. Unlike `runRules` in the harness, this
// does not switch off syntax errors, so the examples have to be complete enough to parse.
std::vector<std::string> rulesReported(const RuleInfo& info, const std::string& source) {
    std::unique_ptr<BaseRule> rule = CreateRule(info);
    rule->setEnabled(true);
    OffenseCollector reporter;
    FileInspector inspector;
    inspector.addRule(rule.get()).setReporter(&reporter);
    inspector.inspect(SourceFile("example.bmx", "/tmp/example.bmx", source));
    std::vector<std::string> names;
    for (const auto& offense : reporter.offenses())
        names.push_back(offense->rule.str());
    return names;
}

TEST(RuleCatalogueTest, EachExampleOffendsAndItsMendedFormDoesNot) {
    for (const RuleInfo& info : RuleCatalogue()) {
        SCOPED_TRACE(info.name);
        const std::vector<std::string> offending = rulesReported(info, info.offending);
        // `std::all_of` is true for an empty range, so without this check an example that reports
        // nothing would pass.
        EXPECT_FALSE(offending.empty());
        EXPECT_TRUE(std::all_of(offending.begin(), offending.end(),
                                [&](const std::string& name) { return name == info.name; }));
        // The mended form must report nothing at all, under this rule's name or any other.
        EXPECT_EQ(rulesReported(info, info.mended), std::vector<std::string>{});
    }
}

}  // namespace

namespace {

TEST(RuleCatalogueTest, TheCommittedRulesPageIsTheOneTheCatalogueWrites) {
    // Binary mode keeps line endings as they are, so the comparison is byte for byte.
    std::ifstream in(std::string(KNURL_SOURCE_DIR) + "/docs/rules.md", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. A page that cannot be opened reads as an empty string.
    const std::string committed((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
    // `make docs` writes it afresh.
    EXPECT_EQ(committed, RulesMarkdown()) << "docs/rules.md is out of date: run make docs";
}

}  // namespace
