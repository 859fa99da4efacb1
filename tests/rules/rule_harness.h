// Runs rules over a source text the way the inspector does and collects what they report.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "engine/base_reporter.h"
#include "engine/base_rule.h"
#include "engine/file_inspector.h"
#include "engine/fixer.h"
#include "lexer/source_file.h"
#include "reporting/listing_excerpt.h"

struct Found {
    int line;
    int column;
    int length;
    std::string message;
    std::string excerpt;

    bool operator==(const Found&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Found& f) {
    return out << "{" << f.line << ", " << f.column << ", " << f.length << ", \"" << f.message
               << "\", \"" << f.excerpt << "\"}";
}

// Inspects `source` with the given rules and returns every offense in reporting order, with the
// column, mark and excerpt the listing shows. The sources are fragments, so the syntax tree's
// errors are left out; a lexical error stays.
inline std::vector<Found> runRules(const std::string& source, std::vector<BaseRule*> rules) {
    OffenseCollector reporter;
    FileInspector inspector;
    inspector.addRules(rules).setReporter(&reporter).setReportsSyntaxErrors(false);
    inspector.inspect(SourceFile("test.bmx", "/tmp/test.bmx", source));
    std::vector<Found> found;
    ListingExcerpts excerpts;
    for (const auto& o : reporter.offenses()) {
        const ListingExcerpt shown = excerpts.of(*o);
        found.push_back({o->line, shown.column, shown.length, o->message, std::string(shown.text)});
    }
    return found;
}

inline std::vector<Found> runRule(const std::string& source, BaseRule& rule) {
    return runRules(source, {&rule});
}

// One source text and everything a rule should report about it, in reporting order.
struct RuleCase {
    const char* name;
    std::string source;
    std::vector<Found> expected;
};

// Runs a fresh Rule over each case's source and compares what it reports.
template <class Rule>
void ExpectRuleCases(std::span<const RuleCase> cases) {
    for (const RuleCase& c : cases) {
        Rule rule;
        EXPECT_EQ(runRule(c.source, rule), c.expected) << c.name;
    }
}

// The bytes of a file after `rule` has fixed all it can in them.
inline std::string fixedBy(const std::string& bytes, BaseRule& rule) {
    FileInspector inspector;
    inspector.addRule(&rule);
    return FixText(inspector, "/tmp/test.bmx", bytes).bytes;
}

// A source before and after a rule's fixes (the same text when the rule leaves it alone).
struct FixCase {
    const char* name;
    std::string before;
    std::string after;
};
