#include "reporting/rule_statistics.h"

#include <algorithm>
#include <cstdio>
#include <vector>

void RuleStatistics::filter(const SourceFile&, const TLexer&, OffenseList& offenses,
                            OffenseList*) {
    std::map<std::string, Count> counts;  // this file's, added under the lock once
    for (const auto& offense : offenses) {
        if (!offense) continue;
        Count& count = counts[offense->rule.str()];
        ++count.offenses;
        if (offense->fix.empty()) continue;
        if (!offense->unsafeFix || _unsafeFixes)
            ++count.fixable;
        else
            ++count.unsafeOnly;
    }
    const std::lock_guard<std::mutex> lock(_mutex);
    for (const auto& [rule, count] : counts) {
        Count& total = _counts[rule];
        total.offenses += count.offenses;
        total.fixable += count.fixable;
        total.unsafeOnly += count.unsafeOnly;
    }
}

std::string RuleStatistics::text() const {
    const std::lock_guard<std::mutex> lock(_mutex);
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
