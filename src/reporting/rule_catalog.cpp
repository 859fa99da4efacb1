#include "reporting/rule_catalog.h"

const std::vector<RuleInfo>& KnownRules() {
    static const std::vector<RuleInfo> rules = {
        {"lint/empty_else", "An Else branch is followed directly by End If", Severity::Convention},
        {"lint/handle_exceptions", "A Catch clause has an empty handler", Severity::Convention},
        {"metrics/line_length", "A line is longer than the limit (tabs count four)",
         Severity::Convention},
        {"metrics/method_length", "A method has more lines than the limit", Severity::Convention},
        {"metrics/trailing_whitespace", "A line ends in blanks or tabs", Severity::Convention},
        {"metrics/type_function_count", "A type has more functions than the limit",
         Severity::Convention},
        {"metrics/type_methods_count", "A type has more methods than the limit",
         Severity::Convention},
        {"style/string_exceptions", "A string is thrown instead of an exception object",
         Severity::Convention},
        {"style/type_name_prefix", "A type name does not start with T", Severity::Convention},
        {"style/field_name_prefix", "A field name starts with m_", Severity::Convention},
        {"style/private_field_name_case_prefix",
         "A field name that starts with _ goes on with an upper-case letter", Severity::Convention},
        {"style/space_after_comma", "A comma is not followed by a blank", Severity::Convention},
        {"style/space_around_operator", "An arithmetic operator lacks a blank on either side",
         Severity::Convention},
        {"style/type_method_name_case", "A method name starts with an upper-case letter",
         Severity::Convention},
        {"style/uppercase_constants", "A constant name holds lower-case letters",
         Severity::Convention},
        {"lint/syntax", "The source cannot be read into tokens (a lexical error)", Severity::Error},
        {"lint/unreadable", "The file cannot be read", Severity::Error},
        {"lint/unknown_directive", "A suppression comment names no rule", Severity::Convention},
        {"lint/unused_directive", "A suppression comment silenced no offense",
         Severity::Convention},
    };
    return rules;
}

RuleInfo DescribeRule(std::string_view name) {
    for (const RuleInfo& rule : KnownRules())
        if (rule.name == name) return rule;
    return {std::string(name), "The knurl rule " + std::string(name), Severity::Convention};
}
