#include "reporting/rule_statistics.h"

#include <algorithm>
#include <cstdio>
#include <vector>

void RuleStatistics::add(const Offense& offense) {
    Count& count = _counts[offense.rule.str()];
    ++count.offenses;
    if (offense.fix.empty()) return;
    if (!offense.unsafeFix || _unsafeFixes)
        ++count.fixable;
    else
        ++count.unsafeOnly;
}

std::string RuleStatistics::text() const {
    if (_counts.empty()) return "No offenses.\n";
    std::vector<std::pair<std::string, Count>> rows(_counts.begin(), _counts.end());
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return a.second.offenses > b.second.offenses;
    });
    std::string text = "  count  fixable  rule\n";
    char buffer[64];
    for (const auto& [rule, count] : rows) {
        std::snprintf(buffer, sizeof buffer, "%7ld  %7ld  ", count.offenses, count.fixable);
        text += buffer + rule;
        if (count.unsafeOnly > 0)
            text += " (" + std::to_string(count.unsafeOnly) + " more with --unsafe-fixes)";
        text += "\n";
    }
    return text;
}
