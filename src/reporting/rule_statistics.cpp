/*
 * Tallies offenses per rule and renders the tally as a text table or as JSON. add() settles at
 * arrival which counter an offense raises; both outputs take their rows from rowsOf, so they share
 * one order.
 */
#include "reporting/rule_statistics.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <vector>

namespace {
template <class Count>
std::vector<std::pair<std::string, Count>> rowsOf(const std::map<std::string, Count>& counts) {
    std::vector<std::pair<std::string, Count>> rows(counts.begin(), counts.end());
    // The map yields rows by name and the stable sort keeps that order among equal counts: a 2, b
    // 5, c 2 come out as b, a, c.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return a.second.offenses > b.second.offenses;
    });
    return rows;
}
}  // namespace

void RuleStatistics::add(const Offense& offense) {
    Count& count = _counts[offense.rule.str()];
    ++count.offenses;
    if (offense.fix.empty()) return;
    // An offense raises `fixable` or `unsafeOnly`, not both. With unsafe fixes asked for,
    // `unsafeOnly` stays 0 and text() leaves out its suffix.
    if (!offense.unsafeFix || _unsafeFixes)
        ++count.fixable;
    else
        ++count.unsafeOnly;
}

std::string RuleStatistics::text() const {
    if (_counts.empty()) return "No offenses.\n";
    const auto rows = rowsOf(_counts);
    std::string text = "  count  fixable  rule\n";
    char buffer[64];
    for (const auto& [rule, count] : rows) {
        // Only the two numbers pass through the fixed buffer; the rule name is appended as a
        // string, so its length does not matter.
        std::snprintf(buffer, sizeof buffer, "%7ld  %7ld  ", count.offenses, count.fixable);
        text += buffer + rule;
        if (count.unsafeOnly > 0)
            text += " (" + std::to_string(count.unsafeOnly) + " more with --unsafe-fixes)";
        text += "\n";
    }
    return text;
}

std::string RuleStatistics::json() const {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const auto& [rule, count] : rowsOf(_counts))
        rows.push_back({{"rule", rule},
                        {"count", count.offenses},
                        {"fixable", count.fixable},
                        {"unsafeFixable", count.unsafeOnly}});
    const nlohmann::ordered_json document = {{"statistics", std::move(rows)}};
    return document.dump(2) + "\n";
}
