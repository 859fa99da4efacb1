// What each rule checks, in one line, for the reports that describe the rules they name (SARIF):
// the fifteen rules and the findings that no rule makes (lexical errors, unreadable files,
// suppression comments).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/severity.h"

struct RuleInfo {
    std::string name;  // the rule section name, "style/space_after_comma"
    std::string description;
    Severity level;  // the severity its offenses carry
};

// Every rule knurl knows, in rule order, then the findings of no rule.
const std::vector<RuleInfo>& KnownRules();
// The entry of `name`; a rule the catalogue does not know is described by its name.
RuleInfo DescribeRule(std::string_view name);
