// A lexical error stops the scan, so a rule may meet its keyword as the last token read. It must
// then report nothing of its own: the lexical error is the file's only offense.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "rule_harness.h"
#include "rules/lint_empty_else_rule.h"
#include "rules/lint_handle_exceptions_rule.h"
#include "rules/metrics_method_length_rule.h"
#include "rules/metrics_type_member_count_rule.h"
#include "rules/style_field_name_prefix_rule.h"
#include "rules/style_private_field_name_case_prefix_rule.h"
#include "rules/style_string_exceptions_rule.h"
#include "rules/style_type_method_name_case_rule.h"
#include "rules/style_type_name_prefix_rule.h"
#include "rules/style_uppercase_constants_rule.h"

namespace {

constexpr const char* kUnterminated = "String literal does not terminate before newline or EOF";

template <class Rule>
std::function<std::unique_ptr<BaseRule>()> plain() {
    return [] { return std::make_unique<Rule>(); };
}

struct Case {
    const char* name;
    std::function<std::unique_ptr<BaseRule>()> make;
    std::string source;
    std::string error;  // the lexical error's message
};

const Case kCases[] = {
    {"Else", plain<Lint_EmptyElseRule>(), "If a\nElse \"oops\n", kUnterminated},
    // The literal ends the scan two tokens after Catch, or right after it.
    {"Catch and a name", plain<Lint_HandleExceptionsRule>(), "Try\nCatch e \"oops\n",
     kUnterminated},
    {"Catch", plain<Lint_HandleExceptionsRule>(), "Try\nCatch \"oops\n", kUnterminated},
    // A limit below zero would report even an empty method or type.
    {"Method, for its length",
     [] {
         auto rule = std::make_unique<Metrics_MethodLengthRule>();
         rule->maxLineCount = -5;
         return rule;
     },
     "Method \x01", "Invalid token: \x01:1"},
    {"Type, for its methods",
     [] {
         auto rule = std::make_unique<Metrics_TypeMemberCountRule>(TokenKind::MethodKw);
         rule->maxMemberCount = -1;
         return rule;
     },
     "Method m()\nEnd Method\nType \x01", "Invalid token: \x01:1"},
    {"Field, for its prefix", plain<Style_FieldNamePrefixRule>(), "Field \"m_oops\n",
     kUnterminated},
    {"Field, for its case", plain<Style_PrivateFieldNameCasePrefixRule>(), "Field \"_Oops\n",
     kUnterminated},
    {"Throw", plain<Style_StringExceptionsRule>(), "Throw \"oops\n", kUnterminated},
    {"Method, for its case", plain<Style_TypeMethodNameCaseRule>(), "Method \"Oops\n",
     kUnterminated},
    {"Type, for its prefix", plain<Style_TypeNamePrefixRule>(), "Type \"oops\n", kUnterminated},
    {"Const", plain<Style_UppercaseConstantsRule>(), "Const \"oops\n", kUnterminated},
};

TEST(CutShortScanTest, AKeywordAtTheEndOfTheTokensIsPassedOver) {
    for (const Case& c : kCases) {
        const std::unique_ptr<BaseRule> rule = c.make();
        const std::vector<Found> found = runRule(c.source, *rule);
        ASSERT_EQ(found.size(), 1u) << c.name;
        EXPECT_EQ(found[0].message, c.error) << c.name;
    }
}

}  // namespace
