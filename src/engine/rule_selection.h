// Which rules run when the user picks them by name, as with --select and --ignore: a list names
// rules, categories or "all", letter case ignored, the same names suppression comments take.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct RuleSelection {
    std::vector<std::string> select;  // empty: what the rules file enables
    std::vector<std::string> ignore;

    bool empty() const { return select.empty() && ignore.empty(); }
};

// Whether `rule` runs, given whether the rules file (or its default) enables it. With a select
// list the rule runs when a name covers it, whatever the file says; an ignore name covering it
// switches it off unless a select name covers it more narrowly (a rule name is narrower than its
// category, a category narrower than "all"): `--select=style --ignore=style/space_after_comma`
// and `--ignore=style --select=style/space_after_comma` both mean what they say.
bool IsRuleSelected(std::string_view rule, bool enabledByFile, const RuleSelection& selection);

// The names of a comma-separated list, blanks around each dropped, empty ones left out.
std::vector<std::string> SplitRuleNames(std::string_view list);

// The first name of `names` that is no rule of `rules`, no category of theirs and not "all";
// "" when every name is known.
std::string UnknownRuleName(const std::vector<std::string>& names,
                            const std::vector<std::string>& rules);
