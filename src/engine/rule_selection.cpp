/*
 * Decides which rules run by scoring how narrowly each select or ignore name covers a rule and
 * comparing the best score of each list. The same scoring tells whether a name the user typed
 * matches anything.
 */
#include "engine/rule_selection.h"

#include <algorithm>

#include "core/ascii_text.h"

namespace {

// How narrowly a name covers a rule: 2 the rule itself, 1 its category, 0 "all", -1 not at all.
int coverage(std::string_view name, std::string_view rule) {
    const std::string low = AsciiLowered(name);
    const std::string lowRule = AsciiLowered(rule);
    if (low == "all") return 0;
    if (low == lowRule) return 2;
    // The slash must follow the name directly: "style" covers "style/space_after_comma", but "sty"
    // does not, as an 'l' comes next.
    if (lowRule.size() > low.size() && lowRule.starts_with(low) && lowRule[low.size()] == '/')
        return 1;
    return -1;
}

int narrowest(const std::vector<std::string>& names, std::string_view rule) {
    int best = -1;
    for (const std::string& name : names)
        best = std::max(best, coverage(name, rule));
    return best;
}

}  // namespace

bool IsRuleSelected(std::string_view rule, bool enabledByFile, const RuleSelection& selection) {
    // Without a select list, -2 stands for enabled by the file: it passes the -1 test below, yet
    // is under the lowest ignore score, 0.
    const int selected =
        selection.select.empty() ? (enabledByFile ? -2 : -1) : narrowest(selection.select, rule);
    if (selected == -1) return false;
    // A tie goes to ignore: "style" in both lists gives 1 > 1, so the rule is off.
    const int ignored = narrowest(selection.ignore, rule);
    // Without a select list the file's choice stands below every ignore name.
    return ignored < 0 || selected > ignored;
}

std::vector<std::string> SplitRuleNames(std::string_view list) {
    std::vector<std::string> names;
    std::size_t start = 0;
    // With `<=`, a trailing comma gives one last empty piece, which is dropped; start then passes
    // the size and the loop ends.
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string_view::npos) end = list.size();
        std::string_view name = list.substr(start, end - start);
        while (!name.empty() && (name.front() == ' ' || name.front() == '\t'))
            name.remove_prefix(1);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
            name.remove_suffix(1);
        if (!name.empty()) names.emplace_back(name);
        start = end + 1;
    }
    return names;
}

std::string UnknownRuleName(const std::vector<std::string>& names,
                            const std::vector<std::string>& rules) {
    for (const std::string& name : names) {
        bool known = AsciiLowered(name) == "all";
        for (const std::string& rule : rules)
            if (!known && coverage(name, rule) > 0) known = true;
        if (!known) return name;
    }
    return "";
}
