// The metrics rules report on the first line of what they measure (the Method, the Type, the
// long line itself), so a suppression comment on that line silences them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base_reporter.h"
#include "engine/file_inspector.h"
#include "engine/suppression.h"
#include "lexer/source_file.h"
#include "rules/metrics_line_length_rule.h"
#include "rules/metrics_method_length_rule.h"
#include "rules/metrics_trailing_whitespace_rule.h"
#include "rules/metrics_type_member_count_rule.h"

namespace {

std::vector<std::string> inspect(const std::string& source) {
    Metrics_LineLengthRule lineLength;
    // Directives refer to rules by name, in full or by the category before the slash, so each rule
    // built here is given its name. This must come before the filter, which is constructed from
    // these names.
    lineLength.name = "metrics/line_length";
    // Low enough that a directive naming a rule in full can make its own line too long, which
    // explains the line_length findings in the cases below.
    lineLength.maxLineLength = 40;
    Metrics_MethodLengthRule methodLength;
    methodLength.name = "metrics/method_length";
    methodLength.maxLineCount = 2;
    Metrics_TypeMemberCountRule methods(TokenKind::MethodKw);
    methods.name = "metrics/type_methods_count";
    methods.maxMemberCount = 1;
    Metrics_TrailingWhitespaceRule trailing;
    trailing.name = "metrics/trailing_whitespace";
    SuppressionFilter suppression(
        {lineLength.name, methodLength.name, methods.name, trailing.name});
    OffenseCollector reporter;
    FileInspector inspector;
    // The inspector gets pointers to the local rules, filter and reporter, so they must live until
    // inspect returns.
    inspector.addRules({&lineLength, &methodLength, &methods, &trailing})
        .addFilter(&suppression)
        .setReporter(&reporter);
    inspector.inspect(SourceFile("t.bmx", "/tmp/t.bmx", source));
    std::vector<std::string> found;
    for (const auto& o : reporter.offenses())
        found.push_back(std::to_string(o->line) + " " + o->rule.str());
    return found;
}

std::string typeWithMethods(const std::string& typeLine, const std::string& methodLine) {
    return typeLine + "\n" + methodLine + "\n\t\ta = 1\n\t\tb = 2\n\t\tc = 3\n\tEnd Method\n" +
           "\tMethod b()\n\tEnd Method\nEnd Type\n";
}

TEST(MetricsSuppressionTest, ADirectiveOnTheFirstLineSilencesTheMeasure) {
    struct Case {
        const char* what;
        std::string source;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"nothing silenced",
         typeWithMethods("Type TFoo", "\tMethod a()"),
         {"1 metrics/type_methods_count", "2 metrics/method_length"}},
        {"on the Method line",
         typeWithMethods("Type TFoo", "\tMethod a() ' knurl:disable-line metrics/method_length"),
         {"2 metrics/line_length", "1 metrics/type_methods_count"}},
        {"on the Type line, by category",
         typeWithMethods("Type TFoo ' knurl:disable-line metrics", "\tMethod a()"),
         {"2 metrics/method_length"}},
        {"the line before the Method",
         typeWithMethods("Type TFoo ' knurl:disable-next-line metrics/method_length",
                         "\tMethod a()"),
         {"1 metrics/line_length", "1 metrics/type_methods_count"}},
        {"a long line and trailing blanks",
         "x = 1 ' a comment that makes this line too long   ' \n"
         "x = 1 ' a comment that makes this line too long ' knurl:disable-line metrics   \n",
         {"1 metrics/line_length", "1 metrics/trailing_whitespace"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(inspect(c.source), c.expected) << c.what;
}

}  // namespace
