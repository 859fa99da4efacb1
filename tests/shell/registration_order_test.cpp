// The real registration: which types are found, in which order, with which metadata.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/rule_service.h"
#include "core/type_registry.h"
#include "engine/base_rule.h"
#include "shell/app_types.h"

namespace {

std::vector<std::string> namesOf(const std::vector<TTypeId*>& types) {
    std::vector<std::string> names;
    for (const TTypeId* t : types)
        names.push_back(t->Name());
    return names;
}

TEST(RegistrationOrderTest, RuleTypesComeInRuleOrder) {
    registerAllTypes();
    ASSERT_EQ(TTypeId::ForName("baserule"), TTypeId::ForName("BaseRule"));
    const std::vector<std::string> direct = namesOf(TTypeId::ForName("BaseRule")->DerivedTypes());
    ASSERT_EQ(direct.size(), 27u);
    EXPECT_EQ(direct.front(), "Lint_EmptyElseRule");
    EXPECT_EQ(direct.back(), "Lint_UnusedParameterRule");
    EXPECT_EQ(namesOf(TTypeId::ForName("Metrics_TypeMemberCountRule")->DerivedTypes()),
              (std::vector<std::string>{"Metrics_TypeFunctionCountRule",
                                        "Metrics_TypeMethodsCountRule"}));
    EXPECT_NE(TTypeId::ForName("Metrics_TypeMemberCountRule")->MetaData("").find("ignore_type"),
              std::string::npos);
    EXPECT_EQ(namesOf(TTypeId::ForName("File_ConfigSerializer")->DerivedTypes()),
              (std::vector<std::string>{"IniConfigSerializer", "KelpConfigSerializer"}));
    EXPECT_EQ(TTypeId::ForName("SimpleReporter")->MetaData("name"), "simple");
}

TEST(RegistrationOrderTest, RuleServiceMakesEveryRuleNamedBySection) {
    registerAllTypes();
    RuleService service;
    service.initialiseService();
    std::vector<std::string> sections;
    for (const BaseRule* rule : service.getAllRules())
        sections.push_back(rule->name);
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
        "lint/self_assignment",
        "lint/unreachable_code",
        "lint/missing_return",
        "lint/self_comparison",
        "lint/not_precedence",
        "lint/duplicate_case",
        "lint/duplicate_condition",
        "lint/unused_local",
        "lint/unused_private",
        "lint/undefined_name",
        "lint/missing_return_path",
        "lint/shadowed_field",
        "lint/unused_parameter",
    };
    EXPECT_EQ(sections, expected);
    EXPECT_EQ(service.getAllRules().front()->category, "lint");
    for (const BaseRule* rule : service.getAllRules())
        EXPECT_FALSE(rule->isDisabled());
}

}  // namespace

namespace {

// A worker thread checks with copies of the rules: each copy must carry every setting of its
// original (fields of its own and of its bases, name, category, enabled flag), and no reporter.
TEST(RegistrationOrderTest, RuleCopiesCarryEverySetting) {
    registerAllTypes();
    RuleService service;
    service.initialiseService();
    for (BaseRule* rule : service.getAllRules()) {
        const TTypeId* type = TTypeId::ForObject(*rule);
        ASSERT_NE(type, nullptr) << rule->name;
        // Every number field moved off its default, so a copy that kept a default shows.
        for (const TField* field : type->EnumFields())
            if (field->Kind() == FieldKind::Int) field->Set(*rule, "4242");
        rule->setEnabled(rule->name != "metrics/line_length");
        const std::unique_ptr<BaseRule> copy = rule->copyRule();
        ASSERT_NE(copy, nullptr) << rule->name;
        EXPECT_EQ(TTypeId::ForObject(*copy), type);
        EXPECT_EQ(copy->name, rule->name);
        EXPECT_EQ(copy->category, rule->category);
        EXPECT_EQ(copy->isDisabled(), rule->isDisabled()) << rule->name;
        EXPECT_EQ(copy->reporter(), nullptr);
        for (const TField* field : type->EnumFields())
            EXPECT_EQ(field->Get(*copy), field->Get(*rule)) << rule->name << "." << field->Name();
    }
}

}  // namespace
