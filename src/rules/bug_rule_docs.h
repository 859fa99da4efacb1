// What a user reads about each rule that finds bugs on the syntax tree and the semantic model:
// its name, whether it is on by default, a one-line summary, what it finds and why that matters,
// and an example that offends beside the same example mended. One entry per rule, in rule order.
#pragma once

#include <span>
#include <string_view>

struct BugRuleDoc {
    std::string_view name;  // the rule section name, "lint/self_assignment"
    bool enabled;           // on by default
    std::string_view summary;
    std::string_view doc;  // what it finds and why it matters
    std::string_view offending;
    std::string_view mended;
};

std::span<const BugRuleDoc> BugRuleDocs();
// The entry of `name`, which must be one of them.
const BugRuleDoc& BugRuleDocOf(std::string_view name);
