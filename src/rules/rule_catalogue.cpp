#include "rules/rule_catalogue.h"

#include <string>
#include <utility>

#include "core/ascii_text.h"
#include "core/text_number.h"
#include "lexer/t_token.h"
#include "rules/lint_empty_else_rule.h"
#include "rules/lint_handle_exceptions_rule.h"
#include "rules/metrics_line_length_rule.h"
#include "rules/metrics_method_length_rule.h"
#include "rules/metrics_trailing_whitespace_rule.h"
#include "rules/metrics_type_member_count_rule.h"
#include "rules/style_field_name_prefix_rule.h"
#include "rules/style_private_field_name_case_prefix_rule.h"
#include "rules/style_space_after_comma_rule.h"
#include "rules/style_space_around_operator_rule.h"
#include "rules/style_string_exceptions_rule.h"
#include "rules/style_type_method_name_case_rule.h"
#include "rules/style_type_name_prefix_rule.h"
#include "rules/style_uppercase_constants_rule.h"

namespace {

template <class R>
std::function<std::unique_ptr<BaseRule>()> make() {
    return [] { return std::make_unique<R>(); };
}

// A whole-number limit from 0 up, held in `member` of rule class R.
template <class R>
RuleParameter limit(std::string key, int32_t R::*member, int32_t byDefault, std::string doc,
                    int64_t least = 0) {
    RuleParameter parameter;
    parameter.minimum = least;
    parameter.key = std::move(key);
    parameter.defaultValue = std::to_string(byDefault);
    parameter.doc = std::move(doc);
    // The rules file's reading of a number: its leading number, 0 for none; the range is checked
    // (and warned about) before.
    parameter.set = [member](BaseRule& rule, const std::string& value) {
        static_cast<R&>(rule).*member = static_cast<int32_t>(TextToLong(value));
    };
    parameter.get = [member](const BaseRule& rule) {
        return std::to_string(static_cast<const R&>(rule).*member);
    };
    return parameter;
}

// The naming convention of a rule, held in `member` of rule class R: one of `allowed`.
template <class R>
RuleParameter convention(NameCase R::*member, std::vector<NameCase> allowed, NameCase byDefault,
                         std::string doc) {
    RuleParameter parameter;
    parameter.key = "case";
    parameter.type = RuleParameter::Type::Choice;
    parameter.defaultValue = NameCaseWord(byDefault);
    for (NameCase choice : allowed)
        parameter.choices.push_back(NameCaseWord(choice));
    parameter.doc = std::move(doc);
    parameter.set = [member, allowed](BaseRule& rule, const std::string& value) {
        for (NameCase choice : allowed)
            if (value == NameCaseWord(choice)) static_cast<R&>(rule).*member = choice;
    };
    parameter.get = [member](const BaseRule& rule) {
        return std::string(NameCaseWord(static_cast<const R&>(rule).*member));
    };
    return parameter;
}

// A text held in `member` of rule class R, taken as it is written.
template <class R>
RuleParameter text(std::string key, std::string R::*member, std::string byDefault,
                   std::string doc) {
    RuleParameter parameter;
    parameter.key = std::move(key);
    parameter.type = RuleParameter::Type::Text;
    parameter.defaultValue = std::move(byDefault);
    parameter.doc = std::move(doc);
    parameter.set = [member](BaseRule& rule, const std::string& value) {
        static_cast<R&>(rule).*member = value;
    };
    parameter.get = [member](const BaseRule& rule) { return static_cast<const R&>(rule).*member; };
    return parameter;
}

std::vector<RuleInfo> makeCatalogue() {
    std::vector<RuleInfo> rules;
    rules.push_back({
        .name = "lint/empty_else",
        .category = "lint",
        .summary = "An Else branch must not be empty.",
        .finds = "An `Else` followed directly by `End If`, with nothing but line breaks between "
                 "them. A comment counts as something: a branch that explains why it is empty "
                 "is not reported.",
        .why = "An empty branch is dead weight at best and a forgotten piece of code at worst; "
               "the reader cannot tell which.",
        .offending = "If ready Then\n\tStart()\nElse\nEnd If\n",
        .mended = "If ready Then\n\tStart()\nEnd If\n",
        .make = make<Lint_EmptyElseRule>(),
    });
    rules.push_back({
        .name = "lint/handle_exceptions",
        .category = "lint",
        .summary = "A Catch block must handle what it catches, not be empty.",
        .finds = "A `Catch` whose handler ends at once: the next statement is `End Try`, "
                 "another `Catch` or `Finally`.",
        .why = "An empty handler swallows the error: the program goes on as if nothing had "
               "failed, and nobody learns why it later misbehaves.",
        .offending = "Try\n\tLoad()\nCatch e:Object\nEnd Try\n",
        .mended = "Try\n\tLoad()\nCatch e:Object\n\tPrint e.ToString()\nEnd Try\n",
        .make = make<Lint_HandleExceptionsRule>(),
    });
    rules.push_back({
        .name = "metrics/line_length",
        .category = "metrics",
        .summary = "A line, tabs counted as four blanks, may be at most max_line_length long.",
        .parameters = {limit("max_line_length", &Metrics_LineLengthRule::maxLineLength, 120,
                             "The longest line allowed, each tab counted as four characters.",
                             // A limit of 0 would report every line at column 0.
                             1)},
        .finds = "A line longer than `max_line_length` characters, each tab counted as four.",
        .why = "Long lines are read by scrolling sideways or wrap in editors and diffs; a "
               "limit keeps code readable side by side.",
        .offending = "Local total:Int = first + second + third + fourth + fifth + sixth + "
                     "seventh + eighth + ninth + tenth + eleventh + twelfth\n",
        .mended = "Local total:Int = first + second + third + fourth + fifth + sixth\n"
                  "total :+ seventh + eighth + ninth + tenth + eleventh + twelfth\n",
        .make = make<Metrics_LineLengthRule>(),
    });
    rules.push_back({
        .name = "metrics/method_length",
        .category = "metrics",
        .summary = "A method body may hold at most max_line_count non-blank lines.",
        .parameters = {limit("max_line_count", &Metrics_MethodLengthRule::maxLineCount, 35,
                             "The most non-blank lines a method body may hold.")},
        .finds = "A `Method` whose body, up to its `End Method`, holds more than "
                 "`max_line_count` lines that are not blank.",
        .why = "A long method does many things at once; split into smaller ones it can be "
               "named, read and tested piece by piece.",
        .offending = "Type TGame\n\tMethod run()\n" +
                     [] {
                         std::string body;
                         for (int i = 0; i < 36; ++i)
                             body += "\t\tStep" + std::to_string(i) + "()\n";
                         return body;
                     }() +
                     "\tEnd Method\nEnd Type\n",
        .mended = "Type TGame\n\tMethod run()\n\t\tSetUp()\n\t\tPlay()\n\tEnd Method\nEnd Type\n",
        .make = make<Metrics_MethodLengthRule>(),
    });
    rules.push_back({
        .name = "metrics/trailing_whitespace",
        .category = "metrics",
        .summary = "A line must not end in blanks or tabs.",
        .fix = FixSafety::Safe,
        .fixDoc = "Drops the blanks and tabs at the end of the line.",
        .finds = "A line that ends in blanks or tabs after some code. A line of nothing but "
                 "blanks is left alone.",
        .why = "Trailing blanks are invisible, yet they show up in every diff as changes "
               "nobody meant.",
        .offending = "Print \"ready\"   \n",
        .mended = "Print \"ready\"\n",
        .make = make<Metrics_TrailingWhitespaceRule>(),
    });
    rules.push_back({
        .name = "metrics/type_function_count",
        .category = "metrics",
        .summary = "A type may declare at most max_function_count functions.",
        .parameters = {limit("max_function_count", &Metrics_TypeMemberCountRule::maxMemberCount, 15,
                             "The most functions one type may declare.")},
        .finds = "A `Type` that declares more than `max_function_count` functions before its "
                 "`End Type`.",
        .why = "A type with many functions is usually several things at once, or a module "
               "of loose helpers that reads better as one.",
        .offending = "Type TMaths\n" +
                     [] {
                         std::string body;
                         for (int i = 0; i < 16; ++i)
                             body += "\tFunction f" + std::to_string(i) + "()\n\tEnd Function\n";
                         return body;
                     }() +
                     "End Type\n",
        .mended = "Type TMaths\n\tFunction f0()\n\tEnd Function\nEnd Type\n",
        .make =
            [] { return std::make_unique<Metrics_TypeMemberCountRule>(TToken::TOK_FUNCTION_KW); },
    });
    rules.push_back({
        .name = "metrics/type_methods_count",
        .category = "metrics",
        .summary = "A type may declare at most max_method_count methods.",
        .parameters = {limit("max_method_count", &Metrics_TypeMemberCountRule::maxMemberCount, 15,
                             "The most methods one type may declare.")},
        .finds = "A `Type` that declares more than `max_method_count` methods before its "
                 "`End Type`, abstract ones included.",
        .why = "A type with many methods has many reasons to change; split, each part can be "
               "understood on its own.",
        .offending = "Type TShip\n" +
                     [] {
                         std::string body;
                         for (int i = 0; i < 16; ++i)
                             body += "\tMethod m" + std::to_string(i) + "()\n\tEnd Method\n";
                         return body;
                     }() +
                     "End Type\n",
        .mended = "Type TShip\n\tMethod m0()\n\tEnd Method\nEnd Type\n",
        .make = [] { return std::make_unique<Metrics_TypeMemberCountRule>(TToken::TOK_METHOD_KW); },
    });
    rules.push_back({
        .name = "style/string_exceptions",
        .category = "style",
        .summary = "Throw an object of an exception type, not a string.",
        .finds = "A `Throw` of a string literal.",
        .why = "A string can only be caught as a string: the handler cannot tell one failure "
               "from another by its type, nor carry more than the text.",
        .offending = "Throw \"file not found\"\n",
        .mended = "Throw New TFileNotFoundException\n",
        .make = make<Style_StringExceptionsRule>(),
    });
    rules.push_back({
        .name = "style/type_name_prefix",
        .category = "style",
        .summary = "A type name must start with an upper-case T.",
        .parameters = {text("prefix", &Style_TypeNamePrefixRule::prefix, "T",
                            "What a type name starts with, letter case counting; empty: "
                            "anything.")},
        .finds = "A `Type` whose name does not start with an upper-case `T`.",
        .why = "BlitzMax names are case-blind and share one space: the T tells a type from a "
               "variable or function of the same word at a glance.",
        .offending = "Type Player\nEnd Type\n",
        .mended = "Type TPlayer\nEnd Type\n",
        .make = make<Style_TypeNamePrefixRule>(),
    });
    rules.push_back({
        .name = "style/field_name_prefix",
        .category = "style",
        .summary = "A field name must not start with m_.",
        .parameters = {text("forbidden_prefix", &Style_FieldNamePrefixRule::forbiddenPrefix, "m_",
                            "What a field name must not start with, letter case counting; "
                            "empty: anything goes.")},
        .finds = "A `Field` whose name starts with `m_`.",
        .why = "The house style marks a private field with a plain `_`; two markers for the "
               "same thing make names harder to guess.",
        .offending = "Type TPlayer\n\tField m_score:Int\nEnd Type\n",
        .mended = "Type TPlayer\n\tField _score:Int\nEnd Type\n",
        .make = make<Style_FieldNamePrefixRule>(),
    });
    rules.push_back({
        .name = "style/private_field_name_case_prefix",
        .category = "style",
        .summary = "A field name starting with _ must go on in lower case.",
        .parameters = {convention(&Style_PrivateFieldNameCasePrefixRule::nameCase,
                                  {NameCase::Camel, NameCase::Pascal}, NameCase::Camel,
                                  "The case of the letter after the _: camel (lower) or pascal "
                                  "(upper).")},
        .fix = FixSafety::Unsafe,
        .fixDoc = "Writes the letter after the underscore in lower case where the field is "
                  "declared; its uses keep their spelling.",
        .finds = "A `Field` whose name starts with `_` and goes on with an upper-case letter.",
        .why = "A private field reads like a local variable, in camel case; `_Score` looks "
               "like a type or a function.",
        .offending = "Type TPlayer\n\tField _Score:Int\nEnd Type\n",
        .mended = "Type TPlayer\n\tField _score:Int\nEnd Type\n",
        .make = make<Style_PrivateFieldNameCasePrefixRule>(),
    });
    rules.push_back({
        .name = "style/space_after_comma",
        .category = "style",
        .summary = "A comma must be followed by a blank.",
        .fix = FixSafety::Safe,
        .fixDoc = "Puts one blank after the comma (a tab there becomes that blank).",
        .finds = "A comma with no blank after it, in any list: arguments, parameters, "
                 "declarations, array indexes.",
        .why = "A blank after each comma is how lists are read in prose and in most code; "
               "without it arguments run together.",
        .offending = "DrawRect(x,y, 10, 10)\n",
        .mended = "DrawRect(x, y, 10, 10)\n",
        .make = make<Style_SpaceAfterCommaRule>(),
    });
    rules.push_back({
        .name = "style/space_around_operator",
        .category = "style",
        .summary = "The operators + - * / need a blank on both sides.",
        .fix = FixSafety::Safe,
        .fixDoc = "Puts a blank on each side that lacks one; a sign is left alone.",
        .finds = "A `+`, `-`, `*` or `/` without a blank on one side or both. Compound "
                 "assignments, comparisons and word operators are not checked.",
        .why = "Blanks around arithmetic make the terms of an expression stand apart, the way "
               "they are written on paper.",
        .offending = "Local area:Int = width*height\n",
        .mended = "Local area:Int = width * height\n",
        .make = make<Style_SpaceAroundOperatorRule>(),
    });
    rules.push_back({
        .name = "style/type_method_name_case",
        .category = "style",
        .summary = "A method name (other than New) must start in lower case.",
        .parameters = {convention(&Style_TypeMethodNameCaseRule::nameCase,
                                  {NameCase::Camel, NameCase::Pascal}, NameCase::Camel,
                                  "The case of the first letter: camel (lower, jump) or pascal "
                                  "(upper, Jump, the standard library's style).")},
        .fix = FixSafety::Unsafe,
        .fixDoc = "Writes the first letter of the name in lower case where the method is "
                  "declared; its calls keep their spelling.",
        .finds = "A `Method` whose name, leading underscores aside, starts with an upper-case "
                 "letter. `New` is the constructor and left alone.",
        .why = "Methods in camel case read apart from types and functions; one convention "
               "across a code base lets a reader guess a name.",
        .offending = "Type TPlayer\n\tMethod Jump()\n\tEnd Method\nEnd Type\n",
        .mended = "Type TPlayer\n\tMethod jump()\n\tEnd Method\nEnd Type\n",
        .make = make<Style_TypeMethodNameCaseRule>(),
    });
    rules.push_back({
        .name = "style/uppercase_constants",
        .category = "style",
        .summary = "A constant's name must be written in upper case.",
        .parameters = {convention(&Style_UppercaseConstantsRule::nameCase,
                                  {NameCase::Upper, NameCase::Pascal, NameCase::Camel},
                                  NameCase::Upper,
                                  "How a constant's name is written: upper (MAX_LIVES), pascal "
                                  "(MaxLives) or camel (maxLives).")},
        .fix = FixSafety::Unsafe,
        .fixDoc = "Writes the constant's name in upper case where it is declared; its uses "
                  "keep their spelling.",
        .finds = "A `Const` whose first name holds a lower-case letter.",
        .why = "Upper case marks a value that never changes, wherever it is used.",
        .offending = "Const maxLives:Int = 3\n",
        .mended = "Const MAXLIVES:Int = 3\n",
        .make = make<Style_UppercaseConstantsRule>(),
    });
    return rules;
}

}  // namespace

const std::vector<RuleInfo>& RuleCatalogue() {
    static const std::vector<RuleInfo> catalogue = makeCatalogue();
    return catalogue;
}

const RuleInfo* FindRuleInfo(std::string_view name) {
    for (const RuleInfo& rule : RuleCatalogue())
        if (EqualsIgnoringCase(rule.name, name)) return &rule;
    return nullptr;
}
