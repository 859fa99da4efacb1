// --list-rules: every rule in rule order with whether it is enabled under the rules file in use,
// its parameters (value and default), its one-line description and whether --fix can mend what it
// finds, then the rules file; as text
// or, for --format=json, as one JSON document.
#pragma once

#include <string>
#include <vector>

class BaseRule;

struct RuleListing {
    std::vector<BaseRule*> rules;  // configured, in rule order; not owned
    std::string rulesFile;         // "" when none was found
};

// The text form: one line per rule, one indented line per parameter, then the rules file.
std::string RuleListingText(const RuleListing& listing);
// The JSON form, ending with a line feed.
std::string RuleListingJson(const RuleListing& listing);
