// What a user reads about a rule, written from its catalogue entry: the page docs/rules.md, the
// text of `knurl --explain RULE`, and the help text and link of the SARIF rules.
#pragma once

#include <string>

#include "engine/rule_info.h"

class BaseRule;

// Where the rules page (docs/rules.md in the repository) is installed, and the fragment of a
// rule's section in it.
const char* RulesDocumentPath();
std::string RuleAnchor(const RuleInfo& rule);
// The installed page's file URI with the rule's fragment: file:///usr/share/doc/knurl/rules.md#...
std::string RuleHelpUri(const RuleInfo& rule);

// What it finds and why it matters, as one paragraph.
std::string RuleFullDescription(const RuleInfo& rule);
// The whole documentation as plain text: what it finds, why, the fix, the parameters with their
// defaults and the example pair.
std::string RuleHelpText(const RuleInfo& rule);
// The text --explain prints: the name, the summary, whether it is on, its parameters with the
// default and the value in force (`current`, the configured rule; nullptr: only the defaults),
// the fix and the documentation.
std::string ExplainRuleText(const RuleInfo& rule, const BaseRule* current);
// docs/rules.md: a contents list, then one section per rule in rule order.
std::string RulesMarkdown();
