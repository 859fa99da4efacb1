/*
 * Enters the rule types in the registry, one call after another with no condition between them, so
 * the order is the same on each run. A call gives the type and its base as template arguments,
 * then the type's name and a text, which is a description except for the shared base of the count
 * rules. The length and count rules also chain field calls, each tying a name to a data member.
 */
#include "rules/rule_types.h"

#include "core/type_registry.h"
#include "engine/base_rule.h"
#include "rules/lint_duplicate_case_rule.h"
#include "rules/lint_duplicate_condition_rule.h"
#include "rules/lint_empty_else_rule.h"
#include "rules/lint_handle_exceptions_rule.h"
#include "rules/lint_missing_return_path_rule.h"
#include "rules/lint_missing_return_rule.h"
#include "rules/lint_not_precedence_rule.h"
#include "rules/lint_self_assignment_rule.h"
#include "rules/lint_self_comparison_rule.h"
#include "rules/lint_shadowed_field_rule.h"
#include "rules/lint_undefined_name_rule.h"
#include "rules/lint_unreachable_code_rule.h"
#include "rules/lint_unused_local_rule.h"
#include "rules/lint_unused_parameter_rule.h"
#include "rules/lint_unused_private_rule.h"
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
    // The name string is written by hand beside the type and the compiler does not compare the
    // two, so renaming a class means changing both. The raw string lets the quotes around the
    // description stand without escapes.
    registry.add<Lint_EmptyElseRule, BaseRule>(
        "Lint_EmptyElseRule", R"(Description="An Else branch must not be empty.")");
    // This rule and the one above stand ahead of the metrics and style rules, apart from the other
    // Lint types further down, so a type's prefix does not tell its place in the order.
    registry.add<Lint_HandleExceptionsRule, BaseRule>(
        "Lint_HandleExceptionsRule",
        R"(Description="A Catch block must handle what it catches, not be empty.")");
    // The field is entered under the member's C++ spelling, maxLineLength, while the description
    // writes max_line_length. With tabs as four, a line of two tabs and ten letters is 18 long: 12
    // bytes and 3 more for each tab.
    registry
        .add<Metrics_LineLengthRule, BaseRule>(
            "Metrics_LineLengthRule",
            R"(Description="A line, tabs counted as four blanks, may be at most max_line_length long.")")
        .field("maxLineLength", &Metrics_LineLengthRule::maxLineLength);
    // Blank lines are left out of the limit as described: a body of 12 lines, 3 of them blank,
    // counts as 9.
    registry
        .add<Metrics_MethodLengthRule, BaseRule>(
            "Metrics_MethodLengthRule",
            R"(Description="A method body may hold at most max_line_count non-blank lines.")")
        .field("maxLineCount", &Metrics_MethodLengthRule::maxLineCount);
    registry.add<Metrics_TrailingWhitespaceRule, BaseRule>(
        "Metrics_TrailingWhitespaceRule",
        R"(Description="A line must not end in blanks or tabs.")");
    // The base that the next two types name, with ignore_type=1 where the others have a
    // description. memberType and memberTypeName are entered here alone; the two derived types
    // enter just their own limit.
    registry
        .add<Metrics_TypeMemberCountRule, BaseRule>("Metrics_TypeMemberCountRule", "ignore_type=1")
        .field("maxMemberCount", &Metrics_TypeMemberCountRule::maxMemberCount)
        .field("memberType", &Metrics_TypeMemberCountRule::memberType)
        .field("memberTypeName", &Metrics_TypeMemberCountRule::memberTypeName);
    registry
        .add<Metrics_TypeFunctionCountRule, Metrics_TypeMemberCountRule>(
            "Metrics_TypeFunctionCountRule",
            R"(Description="A type may declare at most max_function_count functions.")")
        .field("maxFunctionCount", &Metrics_TypeFunctionCountRule::maxFunctionCount);
    registry
        .add<Metrics_TypeMethodsCountRule, Metrics_TypeMemberCountRule>(
            "Metrics_TypeMethodsCountRule",
            R"(Description="A type may declare at most max_method_count methods.")")
        .field("maxMethodCount", &Metrics_TypeMethodsCountRule::maxMethodCount);
    registry.add<Style_StringExceptionsRule, BaseRule>(
        "Style_StringExceptionsRule",
        R"(Description="Throw an object of an exception type, not a string.")");
    registry.add<Style_TypeNamePrefixRule, BaseRule>(
        "Style_TypeNamePrefixRule",
        R"(Description="A type name must start with an upper-case T.")");
    // The text names m_, the default of forbiddenPrefix. That member is not entered as a field
    // here, and the text is fixed, so it does not follow a changed prefix.
    registry.add<Style_FieldNamePrefixRule, BaseRule>(
        "Style_FieldNamePrefixRule", R"(Description="A field name must not start with m_.")");
    // Worded for the default, NameCase::Camel. With nameCase set to Pascal the rule asks for an
    // upper-case letter after the underscores, while this text stays as it is.
    registry.add<Style_PrivateFieldNameCasePrefixRule, BaseRule>(
        "Style_PrivateFieldNameCasePrefixRule",
        R"(Description="A field name starting with _ must go on in lower case.")");
    // A blank means the space character alone: a comma followed by a tab, or one that ends its
    // line, is reported as well.
    registry.add<Style_SpaceAfterCommaRule, BaseRule>(
        "Style_SpaceAfterCommaRule", R"(Description="A comma must be followed by a blank.")");
    registry.add<Style_SpaceAroundOperatorRule, BaseRule>(
        "Style_SpaceAroundOperatorRule",
        R"(Description="The operators + - * / need a blank on both sides.")");
    // The bracket after New does not end the raw string, since only a closing bracket directly
    // followed by a quote does. A description must not contain that pair.
    registry.add<Style_TypeMethodNameCaseRule, BaseRule>(
        "Style_TypeMethodNameCaseRule",
        R"(Description="A method name (other than New) must start in lower case.")");
    registry.add<Style_UppercaseConstantsRule, BaseRule>(
        "Style_UppercaseConstantsRule",
        R"(Description="A constant's name must be written in upper case.")");
    // The rules that read the syntax tree and the semantic model.
    registry.add<Lint_SelfAssignmentRule, BaseRule>(
        "Lint_SelfAssignmentRule",
        R"(Description="An assignment must not assign a value to itself.")");
    registry.add<Lint_UnreachableCodeRule, BaseRule>(
        "Lint_UnreachableCodeRule",
        R"(Description="No statement may follow one that ends its block.")");
    // By the descriptions this asks for a returned value, while Lint_MissingReturnPathRule below
    // asks for a Return on every path. A function that returns a value in just one branch of an If
    // meets the first and not the second.
    registry.add<Lint_MissingReturnRule, BaseRule>(
        "Lint_MissingReturnRule",
        R"(Description="A function with a result type must return a value.")");
    registry.add<Lint_SelfComparisonRule, BaseRule>(
        "Lint_SelfComparisonRule",
        R"(Description="A condition must not compare a value with itself.")");
    // This text states how the language reads the code rather than a demand: Not a = b means (Not
    // a) = b.
    registry.add<Lint_NotPrecedenceRule, BaseRule>(
        "Lint_NotPrecedenceRule",
        R"(Description="Not at the left of a comparison applies to the left operand alone.")");
    // The comparison goes back to earlier values, so the first of two equal ones stands and the
    // later one is the offense; the ElseIf rule below is worded the same way.
    registry.add<Lint_DuplicateCaseRule, BaseRule>(
        "Lint_DuplicateCaseRule",
        R"(Description="A Case value must not repeat one of an earlier Case.")");
    registry.add<Lint_DuplicateConditionRule, BaseRule>(
        "Lint_DuplicateConditionRule",
        R"(Description="An ElseIf condition must not repeat an earlier one of its chain.")");
    registry.add<Lint_UnusedLocalRule, BaseRule>("Lint_UnusedLocalRule",
                                                 R"(Description="A local variable must be read.")");
    registry.add<Lint_UnusedPrivateRule, BaseRule>(
        "Lint_UnusedPrivateRule",
        R"(Description="A Private function, global or constant must be used in its module.")");
    registry.add<Lint_UndefinedNameRule, BaseRule>(
        "Lint_UndefinedNameRule",
        R"(Description="Outside Strict, a name that is read must be declared or assigned.")");
    registry.add<Lint_MissingReturnPathRule, BaseRule>(
        "Lint_MissingReturnPathRule",
        R"(Description="Every path of a function with a result type must end in a Return.")");
    registry.add<Lint_ShadowedFieldRule, BaseRule>(
        "Lint_ShadowedFieldRule",
        R"(Description="A local or parameter of a method must not hide a field.")");
    // Parameters have a type of their own, apart from Lint_UnusedLocalRule. Being last in the
    // order, its offense is listed after those of the other rules on the same line.
    registry.add<Lint_UnusedParameterRule, BaseRule>("Lint_UnusedParameterRule",
                                                     R"(Description="A parameter must be read.")");
}
