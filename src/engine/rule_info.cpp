/*
 * Looks up a rule's parameters by a loosely spelled key and builds ready-to-run rules from their
 * catalogue entries.
 */
#include "engine/rule_info.h"

#include "core/ascii_text.h"
#include "engine/base_rule.h"

namespace {
// "Max_Line_Length" and "maxLineLength" both become "maxlinelength".
std::string comparable(std::string_view key) {
    std::string out;
    for (char c : key)
        if (c != '_') out += AsciiLower(c);
    return out;
}
}  // namespace

const char* FixSafetyName(FixSafety safety) {
    switch (safety) {
        case FixSafety::Safe:
            return "safe";
        case FixSafety::Unsafe:
            return "unsafe";
        default:
            return "none";
    }
}

// The result points into `parameters`, so it lasts only while that list is unchanged.
const RuleParameter* RuleInfo::findParameter(std::string_view key) const {
    const std::string wanted = comparable(key);
    for (const RuleParameter& parameter : parameters)
        if (comparable(parameter.key) == wanted) return &parameter;
    return nullptr;
}

std::unique_ptr<BaseRule> CreateRule(const RuleInfo& info) {
    if (!info.make) return nullptr;
    std::unique_ptr<BaseRule> rule = info.make();
    rule->setInfo(info);
    // Runs after make(), so a default replaces what the maker set; a parameter without a setter is
    // skipped.
    for (const RuleParameter& parameter : info.parameters)
        if (parameter.set) parameter.set(*rule, parameter.defaultValue);
    rule->setEnabled(info.enabledByDefault);
    return rule;
}
