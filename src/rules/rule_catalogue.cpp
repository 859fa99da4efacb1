/*
 * Builds the table that describes the linter's rules: for each one its texts, defaults, examples,
 * parameters and a factory that creates the rule object. The table is made once, on the first call
 * of RuleCatalogue(), and FindRuleInfo() searches that same table by name. The helpers limit,
 * convention and text turn a pointer to a data member into a RuleParameter whose set and get
 * closures work on a BaseRule. Those closures cast without a check, so a parameter may only be
 * applied to a rule that the factory of the same entry created.
 */
#include "rules/rule_catalogue.h"

#include <string>
#include <utility>

#include "core/ascii_text.h"
#include "core/text_number.h"
#include "lexer/t_token.h"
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

// Gives a factory rather than a rule, so one catalogue entry can produce as many independent rule
// objects as needed, each owned by whoever calls the factory. R must derive from BaseRule and have
// a default constructor. Metrics_TypeMemberCountRule has none, since it must be told which token
// to count, so its two entries write their own lambda instead.
template <class R>
std::function<std::unique_ptr<BaseRule>()> make() {
    return [] { return std::make_unique<R>(); };
}

// A whole-number limit from 0 up, held in `member` of rule class R.
template <class R>
RuleParameter limit(std::string key, int32_t R::*member, int32_t byDefault, std::string doc,
                    int64_t least = 0) {
    // The parameter's type is not set here, unlike in convention() and text(), so a limit relies
    // on the default type of RuleParameter being the one for numbers.
    RuleParameter parameter;
    // Only recorded for the check that runs before the setter; the setter below does not compare
    // with it. It is 0 unless the caller passes another value, as metrics/line_length does with 1.
    parameter.minimum = least;
    parameter.key = std::move(key);
    // This text describes the default but does not apply it: a new rule starts with its member's
    // own initializer. The two must be changed together, as with maxMemberCount, which starts at
    // 15 in the class and is given as 15 in both entries that use it.
    parameter.defaultValue = std::to_string(byDefault);
    parameter.doc = std::move(doc);
    // The rules file's reading of a number: its leading number, 0 for none; the range is checked
    // (and warned about) before.
    parameter.set = [member](BaseRule& rule, const std::string& value) {
        // The cast to R& has no run-time check, so passing a rule of another class is undefined
        // behaviour. Narrowing to 32 bits also relies on the range check having come first,
        // because a larger number would not keep its value here.
        static_cast<R&>(rule).*member = static_cast<int32_t>(TextToLong(value));
    };
    // Reads the rule's current value, not the default: after set with "40" it gives "40". It uses
    // the same decimal form as defaultValue, so the two texts can be compared.
    parameter.get = [member](const BaseRule& rule) {
        return std::to_string(static_cast<const R&>(rule).*member);
    };
    return parameter;
}

// The naming convention of a rule, held in `member` of rule class R: one of `allowed`.
template <class R>
RuleParameter convention(NameCase R::*member, std::vector<NameCase> allowed, NameCase byDefault,
                         std::string doc) {
    // The rule's choices are offered in the order of `allowed`, and the same words serve for the
    // default, the choices, set and get, so all of them follow NameCaseWord().
    RuleParameter parameter;
    // Every rule with a naming convention uses this same key, so it identifies a parameter only
    // together with the rule's name.
    parameter.key = "case";
    parameter.type = RuleParameter::Type::Choice;
    // As with a limit, this does not touch the rule; the NameCase member's initializer in R has to
    // agree. The default should also be one of `allowed`, which nothing here checks.
    parameter.defaultValue = NameCaseWord(byDefault);
    for (NameCase choice : allowed)
        parameter.choices.push_back(NameCaseWord(choice));
    parameter.doc = std::move(doc);
    // Copies the list into the closure, because `allowed` is a parameter that is gone once this
    // function returns, while the closure lives on in the catalogue.
    parameter.set = [member, allowed](BaseRule& rule, const std::string& value) {
        // A word that matches no allowed choice changes nothing and gives no error, so the rule
        // keeps its earlier convention. The comparison counts letter case, and a convention that
        // exists but is not allowed for this rule is passed over in the same way.
        for (NameCase choice : allowed)
            if (value == NameCaseWord(choice)) static_cast<R&>(rule).*member = choice;
    };
    parameter.get = [member](const BaseRule& rule) {
        // Makes the word a std::string of its own, the type that the other getters return too.
        return std::string(NameCaseWord(static_cast<const R&>(rule).*member));
    };
    return parameter;
}

// A text held in `member` of rule class R, taken as it is written.
template <class R>
RuleParameter text(std::string key, std::string R::*member, std::string byDefault,
                   std::string doc) {
    // Unlike limit() and convention(), no value is turned down or converted: blanks and letter
    // case are kept, and an empty text is stored as such. The prefix rules give the empty text a
    // meaning of its own, that any name is accepted.
    RuleParameter parameter;
    parameter.key = std::move(key);
    parameter.type = RuleParameter::Type::Text;
    parameter.defaultValue = std::move(byDefault);
    parameter.doc = std::move(doc);
    // The value is copied into the rule, so the caller's string need not outlive the call.
    parameter.set = [member](BaseRule& rule, const std::string& value) {
        static_cast<R&>(rule).*member = value;
    };
    // The lambda's return type is deduced as a plain std::string, so the caller gets a copy and
    // not a reference into the rule.
    parameter.get = [member](const BaseRule& rule) { return static_cast<const R&>(rule).*member; };
    return parameter;
}

// Fills the table in the order in which callers will see it. The order is not grouped by category:
// lint entries stand both before and after the metrics and style ones, so code that wants groups
// must form them itself. Designated initializers have to follow the order in which RuleInfo
// declares its members, and a member that an entry leaves out keeps its default there.
std::vector<RuleInfo> makeCatalogue() {
    std::vector<RuleInfo> rules;
    // The category repeats the part of the name before the slash; nothing here derives one from
    // the other, so a renamed rule needs both changed. The examples are BlitzMax source with real
    // line breaks and tabs, where the offending one shows what the rule reports and the mended one
    // a way to put it right.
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
    // The two examples differ only in the Print line, the one statement that makes the handler
    // more than an immediate `End Try`.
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
    // The offending line is 121 characters long, just one over the default of 120, so a higher
    // default would need a longer example. The mended version splits it into lines of 65 and 62
    // characters and uses `:+` to add the second half to the same variable.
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
    // The numbers 35 and 36 belong together: the default is passed as 35, and the offending
    // example is generated with one line more. The default has to match the initializer of
    // maxLineCount as well.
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
                         // This lambda is called on the spot to build the repeated part of the
                         // example. It returns a std::string, which is what lets the literals
                         // before and after it be joined with +, as two bare literals could not
                         // be.
                         std::string body;
                         // Runs for i from 0 to 35 and so writes 36 non-blank lines, Step0() to
                         // Step35(), one more than the default limit of 35. If that default rises,
                         // this count must rise with it, or the example no longer breaks the rule.
                         for (int i = 0; i < 36; ++i)
                             body += "\t\tStep" + std::to_string(i) + "()\n";
                         return body;
                     }() +
                     "\tEnd Method\nEnd Type\n",
        .mended = "Type TGame\n\tMethod run()\n\t\tSetUp()\n\t\tPlay()\n\tEnd Method\nEnd Type\n",
        .make = make<Metrics_MethodLengthRule>(),
    });
    // Marked Safe, like the two spacing fixes further down, since it changes blanks and not names;
    // the fixes that respell a name are marked Unsafe. In the example the three blanks after the
    // closing quote go and the rest stays.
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
    // Shares its class and its limit member with metrics/type_methods_count; only the token kind
    // given to the constructor differs. Each factory call makes a separate object, so setting one
    // rule's limit leaves the other's alone. FunctionKw also selects the word "function" for the
    // message.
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
                         // Writes f0 to f15, 16 functions. checkToken() returns while the count is
                         // at most maxMemberCount, so 15 would pass and 16 is the smallest number
                         // that is reported, with a message ending in "[16/15]".
                         for (int i = 0; i < 16; ++i)
                             body += "\tFunction f" + std::to_string(i) + "()\n\tEnd Function\n";
                         return body;
                     }() +
                     "End Type\n",
        .mended = "Type TMaths\n\tFunction f0()\n\tEnd Function\nEnd Type\n",
        .make = [] { return std::make_unique<Metrics_TypeMemberCountRule>(TokenKind::FunctionKw); },
    });
    // MethodKw makes the shared class count `Method` tokens and use the word "method". The public
    // key is max_method_count, although the value lands in maxMemberCount, so users' settings
    // depend on the key written here and not on the member's name.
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
                         // Sixteen methods, m0 to m15, again one above the default of 15, so the
                         // limit and this number have to move together.
                         for (int i = 0; i < 16; ++i)
                             body += "\tMethod m" + std::to_string(i) + "()\n\tEnd Method\n";
                         return body;
                     }() +
                     "End Type\n",
        .mended = "Type TShip\n\tMethod m0()\n\tEnd Method\nEnd Type\n",
        .make = [] { return std::make_unique<Metrics_TypeMemberCountRule>(TokenKind::MethodKw); },
    });
    // Has neither parameters nor a fix, so those members keep the defaults of RuleInfo. The mended
    // line needs an exception type that the program declares itself.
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
    // The summary and the finds text name the letter T outright. They are fixed strings and do not
    // follow a prefix that a user sets, so they describe the default only; a new default must be
    // written into them, into the parameter and into the member's initializer.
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
    // Works the opposite way from style/type_name_prefix: here the text is what a name must not
    // begin with. The mended name `_score` also suits style/private_field_name_case_prefix, which
    // wants a lower-case letter after the underscore, so the two rules do not pull against each
    // other by default.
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
    // Only camel and pascal can be chosen, so set() ignores the word for upper. Summary, finds and
    // fixDoc describe the default, camel; with pascal the wanted case is the other one. The fix is
    // Unsafe because it respells the declaration alone: `_Score` becomes `_score` there, while a
    // use written `_Score` stays as it is.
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
    // In the example only the first comma lacks its blank; the other two already have one, and the
    // mended line leaves them untouched.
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
    // In `width*height` both sides lack a blank, so the fix adds two. A sign has to be told apart
    // from an operator, since a blank after the minus of `-1` would split a number from its sign.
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
    // Takes the same two choices as style/private_field_name_case_prefix, but through a member of
    // its own class, so the conventions for fields and methods are set separately. The fix changes
    // the declaration `Jump` to `jump` and no calls.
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
    // The only convention with three choices, listed as upper, pascal, camel. The mended example
    // shows that letters are raised and no underscores added: maxLives becomes MAXLIVES, not
    // MAX_LIVES.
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
    // In the offending method both sides of `x = x` are the parameter, so the field never changes;
    // `Self.x = x` reaches the field because the bare name still means the parameter. Examples are
    // only meant to satisfy their own rule: the mended text here is the same as the offending text
    // of lint/shadowed_field, and its method name `Move` goes against style/type_method_name_case.
    rules.push_back({
        .name = "lint/self_assignment",
        .category = "lint",
        .summary = "A variable or member must not be assigned to itself.",
        .finds = "An assignment whose two sides are the same variable or member, `x = x` or `a.b = "
                 "a.b`; also `Self.x = x` where the bare `x` is the field itself. When the "
                 "assigned name is a parameter or local of a method whose type has a field of that "
                 "name, the message suggests `Self.x = x`.",
        .why = "The statement does nothing, so something else was meant: most often a parameter "
               "named like a field, where `x = x` assigns the parameter to itself and leaves the "
               "field as it was.",
        .offending =
            "Type TPoint\n\tField x:Int\n\tMethod Move(x:Int)\n\t\tx = x\n\tEnd Method\nEnd Type\n",
        .mended = "Type TPoint\n\tField x:Int\n\tMethod Move(x:Int)\n\t\tSelf.x = x\n\tEnd "
                  "Method\nEnd Type\n",
        .make = make<Lint_SelfAssignmentRule>(),
    });
    // The mended example swaps two lines, so that Cleanup() runs before the Throw leaves the
    // block. `Return 1` after `End If` is not a finding in either version, because it is reached
    // whenever path is not empty.
    rules.push_back({
        .name = "lint/unreachable_code",
        .category = "lint",
        .summary = "No statement may follow one that ends its block.",
        .finds = "The first statement after a `Return`, `Throw`, `Exit`, `Continue`, `End` or "
                 "`Goto` in the same block, after a loop that never ends (`Repeat ... Forever`, "
                 "`While True` without an `Exit`), after an If, Select or Try whose every branch "
                 "ends, and after a call of a function of the file that always throws. A label "
                 "makes the code after it reachable again; nothing is concluded across a `?` line "
                 "of conditional compilation or a `Using`.",
        .why = "That statement never runs. Clean-up placed after a `Throw` is the usual case: the "
               "resource it was meant to free stays held.",
        .offending = "Function Load:Int(path:String)\n\tIf Not path\n\t\tThrow \"no "
                     "path\"\n\t\tCleanup()\n\tEnd If\n\tReturn 1\nEnd Function\n",
        .mended = "Function Load:Int(path:String)\n\tIf Not path\n\t\tCleanup()\n\t\tThrow \"no "
                  "path\"\n\tEnd If\n\tReturn 1\nEnd Function\n",
        .make = make<Lint_UnreachableCodeRule>(),
    });
    // Covers only functions without a single value-carrying `Return`. One that returns a value on
    // some paths but not on others belongs to lint/missing_return_path, so a change to either
    // description should keep that dividing line.
    rules.push_back({
        .name = "lint/missing_return",
        .category = "lint",
        .summary = "A function with a result type must return a value.",
        .finds = "A function or method that declares a result type (a sigil or `:Type`) but has no "
                 "`Return` with a value anywhere in its body. Left alone: abstract methods, Extern "
                 "prototypes, empty bodies (stubs), methods that override (their result type is "
                 "their base's), bodies that never reach their end, and bodies that end in a call "
                 "of a function the file does not declare, which may always throw.",
        .why = "Every call gets 0, an empty string or Null: the function was meant to hand "
               "something back (the object it made, the count it took) and does not.",
        .offending = "Function CreateBullet:TBullet(x:Float)\n\tLocal b:TBullet = New "
                     "TBullet\n\tb.x = x\nEnd Function\n",
        .mended = "Function CreateBullet:TBullet(x:Float)\n\tLocal b:TBullet = New TBullet\n\tb.x "
                  "= x\n\tReturn b\nEnd Function\n",
        .make = make<Lint_MissingReturnRule>(),
    });
    // Expressions with calls are left out because two calls of the same function may give
    // different values, so such a comparison can have a real outcome. Two reads of `a.x` in one
    // condition cannot differ in that way, which makes `a.x = a.x` a likely slip for `b.x`.
    rules.push_back({
        .name = "lint/self_comparison",
        .category = "lint",
        .summary = "A condition must not compare a value with itself.",
        .finds = "A comparison (`=`, `<>`, `<`, `>`, `<=`, `>=`) in the condition of an If, "
                 "ElseIf, While, Until or Assert whose two sides are the same expression (one that "
                 "calls nothing).",
        .why = "Its result is known before the program runs, so the condition was meant to compare "
               "two different things: a slip such as `a.x = a.x` for `a.x = b.x`.",
        .offending = "If a.x = a.x Then Collide(a, b)\n",
        .mended = "If a.x = b.x Then Collide(a, b)\n",
        .make = make<Lint_SelfComparisonRule>(),
    });
    // In this example both readings give the same result: with count 3, `Not count` is 0 and `0 =
    // 0` holds; with count 0 it is 1 and `1 = 0` fails, just as `count <> 0` does. The readings
    // part for other operands: `Not a = 2` can never hold, as its left side is 0 or 1.
    rules.push_back({
        .name = "lint/not_precedence",
        .category = "lint",
        .summary = "Not at the left of a comparison applies to the left operand alone.",
        .finds = "`Not` at the left of a comparison without brackets, `Not a = b`. The message "
                 "shows both readings.",
        .why = "`Not` binds tighter than a comparison, so `Not a = b` compares `Not a` (0 or 1) "
               "with `b`, which is seldom what was meant. Write `Not (a = b)` or `a <> b` for the "
               "other reading, or `(Not a) = b` to keep this one.",
        .offending = "If Not count = 0 Then Print \"some\"\n",
        .mended = "If count <> 0 Then Print \"some\"\n",
        .make = make<Lint_NotPrecedenceRule>(),
    });
    // In `Case 2, 1` only the 1 is a repeat. A key of 1 has already gone to Fire(), while 2 still
    // reaches Jump(), so the branch as a whole is not dead; the mended version changes the one
    // repeated value to 3.
    rules.push_back({
        .name = "lint/duplicate_case",
        .category = "lint",
        .summary = "A Case value must not repeat one of an earlier Case.",
        .finds = "A literal or constant in a `Case` that an earlier `Case` of the same `Select` "
                 "already lists (numbers by value, so `10` and `$A` are one; strings with their "
                 "letter case, as the program compares them). Cases in different `?` regions are "
                 "for different builds and are left alone.",
        .why = "The first match wins, so the later branch never runs for that value: a value was "
               "copied and not changed.",
        .offending = "Select key\nCase 1\n\tFire()\nCase 2, 1\n\tJump()\nEnd Select\n",
        .mended = "Select key\nCase 1\n\tFire()\nCase 2, 3\n\tJump()\nEnd Select\n",
        .make = make<Lint_DuplicateCaseRule>(),
    });
    // With x at -1 the first branch runs Left(), so the third one, with the same test, is never
    // reached, and with x at 0 no branch runs. The mended version ends in a plain Else, which
    // gives Stop() the one value left over, 0.
    rules.push_back({
        .name = "lint/duplicate_condition",
        .category = "lint",
        .summary = "An ElseIf condition must not repeat an earlier one of its chain.",
        .finds = "An `ElseIf` (or `Else If`) whose condition is the same expression, calling "
                 "nothing, as an earlier condition of the same If chain.",
        .why = "The earlier branch takes every case the later one would, so the later branch never "
               "runs: a condition was copied and not changed.",
        .offending =
            "If x < 0\n\tLeft()\nElseIf x > 0\n\tRight()\nElseIf x < 0\n\tStop()\nEnd If\n",
        .mended = "If x < 0\n\tLeft()\nElseIf x > 0\n\tRight()\nElse\n\tStop()\nEnd If\n",
        .make = make<Lint_DuplicateConditionRule>(),
    });
    // An initial value does not count as a read, so `Local unused:Int = w` is reported although it
    // is assigned. The parameter w is still read by the `Return`, so dropping the line leaves no
    // unused parameter behind.
    rules.push_back({
        .name = "lint/unused_local",
        .category = "lint",
        .summary = "A local variable must be read.",
        .finds = "A `Local` of a function or method (or the counter of a `For Local` loop) that "
                 "nothing reads: never used at all, or only assigned. A use in any `?` region "
                 "counts; a Catch variable and a `Using` resource are left alone, and so are the "
                 "main program's locals, which the code after an Include of the file can read.",
        .why = "It is left over from an earlier version of the code, or the value it holds was "
               "meant to be used and is not.",
        .offending = "Function Area:Int(w:Int, h:Int)\n\tLocal unused:Int = w\n\tReturn w * h\nEnd "
                     "Function\n",
        .mended = "Function Area:Int(w:Int, h:Int)\n\tReturn w * h\nEnd Function\n",
        .make = make<Lint_UnusedLocalRule>(),
    });
    // The SuperStrict line in the examples matters: without it, or one of the other marks listed
    // below, the file would pass for a part that another file includes, and Helper would not be
    // reported. Here Helper is named nowhere but in its own declaration.
    rules.push_back({
        .name = "lint/unused_private",
        .category = "lint",
        .summary = "A Private function, global or constant must be used in its module.",
        .finds = "A function, global or constant declared after `Private` at the top of a file "
                 "that no other line of the file names. Extern declarations are left alone, and so "
                 "are files without a `Strict`, `SuperStrict`, `Framework` or `Module` line, which "
                 "are parts that another file includes.",
        .why = "Nothing outside the file can use it either, so it is dead code.",
        .offending = "SuperStrict\nPrivate\nFunction Helper:Int()\n\tReturn 1\nEnd "
                     "Function\nPublic\nFunction Api:Int()\n\tReturn 2\nEnd Function\n",
        .mended = "SuperStrict\nPublic\nFunction Api:Int()\n\tReturn 2\nEnd Function\n",
        .make = make<Lint_UnusedPrivateRule>(),
    });
    // The example leaves out Strict and SuperStrict on purpose, since the rule applies only
    // without them. `totl` is `total` with one letter missing, so one edit away, and with four
    // letters it is long enough to be checked. The loop adds up to 55, yet the offending program
    // prints the 0 of a new variable.
    rules.push_back({
        .name = "lint/undefined_name",
        .category = "lint",
        .summary = "Outside Strict, a name that is read must be declared or assigned.",
        .finds = "In a file that is neither Strict nor SuperStrict: a name that is read as a value "
                 "but declared and assigned nowhere in the file, when a name declared or assigned "
                 "in the same function (or main program) is one edit away from it (`totl` beside "
                 "`total`). With the module directory known (`-m DIR` or the configured "
                 "`mod_path`), also such a name that nothing the file imports declares: brl.blitz, "
                 "every brl and pub module unless a `Framework` line names one, each `Import`, and "
                 "what those import in turn; only their names outside `Private` count. That holds "
                 "back while any of those files is missing or does not parse, for a name the file "
                 "updates (`n :+ 1`), and for a file that a file in its folder or the one above "
                 "includes. Names of fewer than three letters are left alone.",
        .why = "Outside Strict, a name that was never declared is a new variable holding 0, so a "
               "misspelling compiles and gives a wrong value.",
        .offending =
            "Local total = 0\nFor Local i = 1 To 10\n\ttotal = total + i\nNext\nPrint totl\n",
        .mended =
            "Local total = 0\nFor Local i = 1 To 10\n\ttotal = total + i\nNext\nPrint total\n",
        .make = make<Lint_UndefinedNameRule>(),
    });
    // The first of the entries that are off unless a user switches them on. For Sign, an x of 0
    // passes both Ifs and reaches the end without a `Return`. lint/missing_return stays silent
    // there because the body does return values on the other two paths.
    rules.push_back({
        .name = "lint/missing_return_path",
        .category = "lint",
        .summary = "Every path of a function with a result type must end in a Return.",
        .enabledByDefault = false,
        .finds = "A function or method with a declared result type that returns a value somewhere, "
                 "but where some path reaches the end of the body without a `Return`.",
        .why = "The compiler returns 0 or Null there, which is right as often as not; switch the "
               "rule on to make every result explicit.",
        .offending = "Function Sign:Int(x:Int)\n\tIf x > 0 Then Return 1\n\tIf x < 0 Then Return "
                     "-1\nEnd Function\n",
        .mended = "Function Sign:Int(x:Int)\n\tIf x > 0 Then Return 1\n\tIf x < 0 Then Return "
                  "-1\n\tReturn 0\nEnd Function\n",
        .make = make<Lint_MissingReturnPathRule>(),
    });
    // The offending text is what lint/self_assignment recommends as its mended form, so with both
    // rules on, a user who follows that advice gets a finding here. Renaming the parameter settles
    // both: in `x = newX` the bare x can only mean the field.
    rules.push_back({
        .name = "lint/shadowed_field",
        .category = "lint",
        .summary = "A local or parameter of a method must not hide a field.",
        .enabledByDefault = false,
        .finds = "A local or parameter of a method named like a field of its type or of a type it "
                 "extends in the same file.",
        .why = "Inside the method the bare name means the local, so `x = x` and the like silently "
               "miss the field. Many types name their constructors' parameters after their fields "
               "on purpose, so the rule is off by default.",
        .offending = "Type TPoint\n\tField x:Int\n\tMethod Move(x:Int)\n\t\tSelf.x = x\n\tEnd "
                     "Method\nEnd Type\n",
        .mended = "Type TPoint\n\tField x:Int\n\tMethod Move(newX:Int)\n\t\tx = newX\n\tEnd "
                  "Method\nEnd Type\n",
        .make = make<Lint_ShadowedFieldRule>(),
    });
    // Calling Scale(3, 5) shows what the unread parameter costs: the offending version gives 6
    // whatever factor is, the mended one gives 15.
    rules.push_back({
        .name = "lint/unused_parameter",
        .category = "lint",
        .summary = "A parameter must be read.",
        .enabledByDefault = false,
        .finds = "A parameter of a function or method that its body never reads. Overriding, "
                 "abstract and Extern declarations are left alone (another declaration fixes their "
                 "parameters), and so are methods of a type whose base this file cannot see.",
        .why = "Callbacks often take parameters they do not need, so the rule is off by default.",
        .offending = "Function Scale:Int(x:Int, factor:Int)\n\tReturn x * 2\nEnd Function\n",
        .mended = "Function Scale:Int(x:Int, factor:Int)\n\tReturn x * factor\nEnd Function\n",
        .make = make<Lint_UnusedParameterRule>(),
    });
    return rules;
}

}  // namespace

// The table is built on the first call, and the language guarantees that this happens once even
// when threads arrive together. The reference stays valid until static objects are destroyed at
// exit, and being const it keeps callers from changing the shared entries; settings belong on the
// rule objects that the factories make.
const std::vector<RuleInfo>& RuleCatalogue() {
    static const std::vector<RuleInfo> catalogue = makeCatalogue();
    return catalogue;
}

// Looks for the full name with its category, so "LINT/Empty_Else" finds an entry and "empty_else"
// does not. The pointer leads into the static table and must not be deleted; it stays valid as
// long as the table does.
const RuleInfo* FindRuleInfo(std::string_view name) {
    // A plain scan from the front that stops at the first match, so two names that differ only in
    // letter case would leave the later entry out of reach. Keep new names distinct in that sense.
    for (const RuleInfo& rule : RuleCatalogue())
        if (EqualsIgnoringCase(rule.name, name)) return &rule;
    // An unknown or empty name ends here, so callers have to test the result before using it.
    return nullptr;
}
