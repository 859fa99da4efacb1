// What the editor shows about a rule where its diagnostic is: the rule's documentation as
// Markdown for a hover, and the anchor of its section in docs/rules.md for the diagnostic's link.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct RuleDocumentation {
    std::string markdown;
    std::string anchor;  // "stylespace_after_comma": the heading's id, without "#"
};

// None for a name that is no rule's.
std::optional<RuleDocumentation> DocumentationOfRule(std::string_view rule);

// The id a Markdown renderer (GitHub's, and most that follow it) gives a heading: letters
// lower-cased, blanks made "-", everything but letters, digits, "-" and "_" dropped.
std::string HeadingAnchor(std::string_view heading);
