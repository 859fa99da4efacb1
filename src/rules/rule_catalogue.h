// The catalogue: every rule knurl has, once, in rule order (the order rules are called in and
// their offenses on one line are listed in). Everything a user reads about a rule comes from its
// entry: the name the rules file, suppression comments, --select and the reporters use, the
// summary, the parameters, the fix and the documentation. Adding a rule is its .h/.cpp, one entry
// here and its test table.
#pragma once

#include <string_view>
#include <vector>

#include "engine/rule_info.h"

// Every entry, in rule order; the same list, which outlives every rule, on every call.
const std::vector<RuleInfo>& RuleCatalogue();
// The entry of that name (letter case ignored); nullptr when none.
const RuleInfo* FindRuleInfo(std::string_view name);
