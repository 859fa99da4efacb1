#include "rules/rule_types.h"

#include "core/type_registry.h"
#include "engine/base_rule.h"
#include "rules/lint_empty_else_rule.h"
#include "rules/lint_handle_exceptions_rule.h"
#include "rules/metrics_line_length_rule.h"
#include "rules/metrics_method_length_rule.h"
#include "rules/metrics_trailing_whitespace_rule.h"
#include "rules/metrics_type_function_count_rule.h"
#include "rules/metrics_type_member_count_rule.h"
#include "rules/metrics_type_methods_count_rule.h"
#include "rules/style_field_name_prefix_rule.h"
#include "rules/style_private_field_name_case_prefix_rule.h"
#include "rules/style_space_after_comma_rule.h"
#include "rules/style_space_around_operator_rule.h"
#include "rules/style_string_exceptions_rule.h"
#include "rules/style_type_method_name_case_rule.h"
#include "rules/style_type_name_prefix_rule.h"
#include "rules/style_uppercase_constants_rule.h"

// This order is the rule order: rules are created, called and their offenses on one line listed
// in it. A new rule is one more line here.
void registerRuleTypes(TypeRegistry& registry) {
    registry.add<Lint_EmptyElseRule, BaseRule>("Lint_EmptyElseRule");
    registry.add<Lint_HandleExceptionsRule, BaseRule>("Lint_HandleExceptionsRule");
    registry.add<Metrics_LineLengthRule, BaseRule>("Metrics_LineLengthRule")
        .field("maxLineLength", &Metrics_LineLengthRule::maxLineLength);
    registry.add<Metrics_MethodLengthRule, BaseRule>("Metrics_MethodLengthRule")
        .field("maxLineCount", &Metrics_MethodLengthRule::maxLineCount);
    registry.add<Metrics_TrailingWhitespaceRule, BaseRule>("Metrics_TrailingWhitespaceRule");
    registry
        .add<Metrics_TypeMemberCountRule, BaseRule>("Metrics_TypeMemberCountRule", "ignore_type=1")
        .field("maxMemberCount", &Metrics_TypeMemberCountRule::maxMemberCount)
        .field("memberType", &Metrics_TypeMemberCountRule::memberType)
        .field("memberTypeName", &Metrics_TypeMemberCountRule::memberTypeName);
    registry
        .add<Metrics_TypeFunctionCountRule, Metrics_TypeMemberCountRule>(
            "Metrics_TypeFunctionCountRule")
        .field("maxFunctionCount", &Metrics_TypeFunctionCountRule::maxFunctionCount);
    registry
        .add<Metrics_TypeMethodsCountRule, Metrics_TypeMemberCountRule>(
            "Metrics_TypeMethodsCountRule")
        .field("maxMethodCount", &Metrics_TypeMethodsCountRule::maxMethodCount);
    registry.add<Style_StringExceptionsRule, BaseRule>("Style_StringExceptionsRule");
    registry.add<Style_TypeNamePrefixRule, BaseRule>("Style_TypeNamePrefixRule");
    registry.add<Style_FieldNamePrefixRule, BaseRule>("Style_FieldNamePrefixRule");
    registry.add<Style_PrivateFieldNameCasePrefixRule, BaseRule>(
        "Style_PrivateFieldNameCasePrefixRule");
    registry.add<Style_SpaceAfterCommaRule, BaseRule>("Style_SpaceAfterCommaRule");
    registry.add<Style_SpaceAroundOperatorRule, BaseRule>("Style_SpaceAroundOperatorRule");
    registry.add<Style_TypeMethodNameCaseRule, BaseRule>("Style_TypeMethodNameCaseRule");
    registry.add<Style_UppercaseConstantsRule, BaseRule>("Style_UppercaseConstantsRule");
}
