// What the editor shows about a rule where its diagnostic is: the rule's documentation as
// Markdown for a hover, and the anchor of its section in docs/rules.md for the diagnostic's link.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct RuleDocumentation {
    std::string markdown;
    std::string anchor;  // "style-space_after_comma": the section's id, without "#"; "" for none
};

// None for a name that is no rule's.
std::optional<RuleDocumentation> DocumentationOfRule(std::string_view rule);
