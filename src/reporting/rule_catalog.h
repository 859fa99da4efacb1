// The rules a report describes (SARIF): every entry of the catalogue, then the findings that no
// rule makes (lexical errors, unreadable files, suppression comments).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/rule_info.h"
#include "engine/severity.h"

struct ReportedRule {
    std::string name;  // the rule's name, "style/space_after_comma"
    std::string description;
    Severity level;                  // the severity its offenses carry
    const RuleInfo* info = nullptr;  // the catalogue entry; nullptr for the findings of no rule
};

// Every rule knurl knows, in rule order, then the findings of no rule.
const std::vector<ReportedRule>& KnownRules();
// The entry of `name`; a rule the catalogue does not know is described by its name.
ReportedRule DescribeRule(std::string_view name);
