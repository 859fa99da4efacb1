// Every rule gives the byte position of what it reports in the source line as stored (a tab is one
// byte), whatever column its listing shows; and the naming and throw rules show their line as
// stored up to the name or literal, in the source's own spelling.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "rule_harness.h"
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

// One offense in the form the tests compare. Columns count from 1 and byteEndColumn is one past
// the span's last byte, so a name in bytes 8 to 14 gives 8 and 15; equal values stand for an
// offense without a span.
struct Bytes {
    int line, column, byteColumn, byteEndColumn;
    // Owns its text, so the value stays usable after the ListingExcerpts it was read from is gone.
    std::string excerpt;
    // EXPECT_EQ on the vectors needs this; being defaulted, it also takes in a field added later.
    bool operator==(const Bytes&) const = default;
};

// gtest finds this by argument-dependent lookup when it prints a failed comparison, so it has to
// stay in the namespace of Bytes.
std::ostream& operator<<(std::ostream& out, const Bytes& b) {
    return out << "{" << b.line << ", " << b.column << ", " << b.byteColumn << ", "
               << b.byteEndColumn << ", \"" << b.excerpt << "\"}";
}

// Runs one rule over a source held in memory and returns its offenses in the reporter's order. The
// caller keeps ownership of the rule, which is passed on by address and must outlive the call.
std::vector<Bytes> bytesOf(const std::string& source, BaseRule& rule) {
    OffenseCollector reporter;
    FileInspector inspector;
    // Some sources are mere fragments, such as a Field outside a Type, so syntax errors are kept
    // out of the list.
    inspector.addRules({&rule}).setReporter(&reporter).setReportsSyntaxErrors(false);
    inspector.inspect(SourceFile("test.bmx", "/tmp/test.bmx", source));
    std::vector<Bytes> found;
    ListingExcerpts excerpts;
    for (const auto& o : reporter.offenses()) {
        // The column is the listing's, which may count a tab as several places, while both byte
        // columns come from the offense itself.
        const ListingExcerpt shown = excerpts.of(*o);
        found.push_back(
            {o->line, shown.column, o->byteColumn, o->byteEndColumn, std::string(shown.text)});
    }
    return found;
}

// Returns the base pointer so that each instantiation has the signature Case::rule asks for; Rule
// must be default-constructible.
template <class Rule>
std::unique_ptr<BaseRule> make() {
    return std::make_unique<Rule>();
}

std::string methodWithLines(int count) {
    std::string text = "Type TA\n\tMethod run()\n";
    for (int i = 0; i < count; ++i)
        text += "\t\tx = 1\n";
    return text + "\tEnd Method\nEnd Type\n";
}

std::string typeWithMethods(int count) {
    std::string text = "\tType TA\n";
    // An abstract method takes no End Method, so each is a single line, and the number keeps the
    // names distinct.
    for (int i = 0; i < count; ++i)
        text += "\tMethod m" + std::to_string(i) + "() Abstract\n";
    return text + "\tEnd Type\n";
}

struct Case {
    const char* name;
    // A plain function pointer, so a lambda fits here if it captures nothing and returns exactly
    // this type.
    std::unique_ptr<BaseRule> (*rule)();
    std::string source;
    std::vector<Bytes> expected;
};

TEST(ByteColumnTest, EveryRuleGivesTheBytePositionInTheStoredLine) {
    // The two tabs show as 8 blanks, so column 120 holds the 112th letter; with 2 tab bytes before
    // it, that is byte 114.
    const std::string longTabbed =
        std::string(2, '\t').append(117, 'a');  // 125 wide, 119 bytes: column 120 is byte 114
    // In the expanded lines a tab becomes four blanks wherever it stands, with no jump to a tab
    // stop. In the first case the second tab is therefore at column 10 (4 + 5 + 1) but at byte 7
    // (1 + 5 + 1).
    const Case cases[] = {
        // Columns of the expanded line: the byte column is the tab or character under them.
        {"trailing blanks after tabs",
         make<Metrics_TrailingWhitespaceRule>,
         "\tx = 1\t \n",
         {{1, 10, 7, 9, "    x = 1     "}}},
        {"line too long behind tabs",
         make<Metrics_LineLengthRule>,
         longTabbed + "\n",
         {{1, 120, 114, 120, std::string(8, ' ').append(117, 'a')}}},
        {"comma behind tabs",
         make<Style_SpaceAfterCommaRule>,
         "\t\tf(a,b)\n",
         {{1, 12, 6, 7, "        f(a,b)"}}},
        {"operator behind a tab",
         make<Style_SpaceAroundOperatorRule>,
         "\ta = b*c\n",
         {{1, 10, 7, 8, "    a = b*c"}}},
        // Token columns are byte columns already; the span ends after the name.
        {"method name",
         make<Style_TypeMethodNameCaseRule>,
         "Type TA\n\tMethod  Run()\nEnd Type\n",
         {{2, 2, 2, 13, "\tMethod  Run()"}}},
        {"private field",
         make<Style_PrivateFieldNameCasePrefixRule>,
         "\tField _Count:Int\n",
         {{1, 2, 2, 14, "\tField _Count:Int"}}},
        {"m_ field",
         make<Style_FieldNamePrefixRule>,
         "\t\tField m_x\n",
         {{1, 3, 3, 12, "\t\tField m_x"}}},
        {"catch without a body",
         make<Lint_HandleExceptionsRule>,
         "Try\n\tx = 1\n\tCatch e:Object\nEnd Try\n",
         {{3, 2, 2, 2, "\tCatch e:Object"}}},
        {"else without a body",
         make<Lint_EmptyElseRule>,
         "If a\n\tx = 1\n\tElse\nEnd If\n",
         {{3, 2, 2, 2, ""}}},
        {"long method", make<Metrics_MethodLengthRule>, methodWithLines(36), {{2, 2, 2, 2, ""}}},
        {"many methods",
         [] {
             // This constructor needs an argument, so make does not fit, and the pointer is
             // converted here because the lambda's return type must match exactly.
             return std::unique_ptr<BaseRule>(
                 std::make_unique<Metrics_TypeMemberCountRule>(TokenKind::MethodKw));
         },
         typeWithMethods(16),
         {{1, 2, 2, 2, ""}}},
        // The line as stored up to the name's end, however the keyword is spelt and spaced.
        {"indented constant",
         make<Style_UppercaseConstantsRule>,
         "\tConst maxSize = 1\n",
         {{1, 8, 8, 15, "\tConst maxSize"}}},
        {"constant at the start of its line",
         make<Style_UppercaseConstantsRule>,
         "Const low = 1\n",
         {{1, 7, 7, 10, "Const low"}}},
        {"two blanks before the type name",
         make<Style_TypeNamePrefixRule>,
         "  Type  Foo\n",
         {{1, 9, 9, 12, "  Type  Foo"}}},
        {"a constant in lower case after a tab",
         make<Style_UppercaseConstantsRule>,
         "const\tlow = 1\n",
         {{1, 7, 7, 10, "const\tlow"}}},
        {"throw in lower case",
         make<Style_StringExceptionsRule>,
         "throw  \"x\" ' why\n",
         {{1, 1, 1, 11, "throw  \"x\""}}},
        {"throw after code",
         make<Style_StringExceptionsRule>,
         "\tIf a Then Throw \"x\"\n",
         {{1, 12, 12, 21, "\tIf a Then Throw \"x\""}}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<BaseRule> rule = c.rule();
        // Whole lists are compared, so an extra or missing offense fails just as a wrong column
        // does.
        EXPECT_EQ(bytesOf(c.source, *rule), c.expected) << c.name;
    }
}

}  // namespace
