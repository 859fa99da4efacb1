/*
 * Turns a rule's catalogue entry into what a user reads: plain text for the help and for
 * --explain, Markdown for the rules page, and a link to the rule's section. The helpers at the top
 * word parameter ranges, fixes and indented examples, so the outputs agree on them. RuleAnchor
 * gives the page its section ids and RuleHelpUri its fragment, which is what keeps links and page
 * in step. RulesMarkdown walks the catalogue itself, while the other texts are built from the
 * entry the caller hands in.
 */
#include "rules/rule_documentation.h"

#include "engine/base_rule.h"
#include "rules/rule_catalogue.h"

namespace {

// Every line of the result ends in a newline, even when the last line of the text has none. "a\nb"
// and "a\nb\n" therefore give the same two lines, and an empty text gives nothing. A blank line
// inside the text becomes the indent alone.
std::string indented(const std::string& text, const std::string& indent) {
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out += indent + text.substr(start, end - start) + "\n";
        start = end + 1;
    }
    return out;
}

// The values a parameter takes: "0 to 2147483647", "camel | pascal", "text". A table cell of
// docs/rules.md separates the choices with commas, since "|" would end the cell.
std::string rangeText(const RuleParameter& parameter, std::string_view separator = " | ") {
    if (parameter.type == RuleParameter::Type::Text) return "text";
    if (parameter.type == RuleParameter::Type::Choice) {
        std::string text;
        for (const std::string& choice : parameter.choices)
            text += (text.empty() ? std::string() : std::string(separator)) + choice;
        return text;
    }
    // Reached by every type other than Text and Choice, so both bounds must be set for those.
    return std::to_string(parameter.minimum) + " to " + std::to_string(parameter.maximum);
}

// A rule without a fix needs no fixDoc, since it is not read then. Any safety other than None and
// Unsafe is described as applied by plain --fix.
std::string fixText(const RuleInfo& rule) {
    if (rule.fix == FixSafety::None) return "none";
    return std::string(FixSafetyName(rule.fix)) + ": " + rule.fixDoc +
           (rule.fix == FixSafety::Unsafe ? " Applied by --fix --unsafe-fixes."
                                          : " Applied by --fix.");
}

}  // namespace

// A name such as "style/comma" becomes "style-comma". Two names that differ only in "/" against
// "-" would share one anchor, so the catalogue must not hold such a pair.
std::string RuleAnchor(const RuleInfo& rule) {
    std::string anchor = rule.name;
    for (char& c : anchor)
        if (c == '/') c = '-';
    return anchor;
}

#ifndef KNURL_RULES_DOCUMENT
#define KNURL_RULES_DOCUMENT "/usr/local/share/doc/knurl/rules.md"
#endif

const char* RulesDocumentPath() {
    return KNURL_RULES_DOCUMENT;
}

std::string RuleHelpUri(const RuleInfo& rule) {
    return std::string("file://") + RulesDocumentPath() + "#" + RuleAnchor(rule);
}

std::string RuleFullDescription(const RuleInfo& rule) {
    return rule.finds + " " + rule.why;
}

std::string RuleHelpText(const RuleInfo& rule) {
    std::string text = rule.summary + "\n\n" + rule.finds + "\n\n" + rule.why + "\n";
    if (!rule.parameters.empty()) {
        text += "\nParameters:\n";
        for (const RuleParameter& parameter : rule.parameters)
            text += "  " + parameter.key + " (" + rangeText(parameter) + ", default " +
                    parameter.defaultValue + "): " + parameter.doc + "\n";
    }
    text += "\nFix: " + fixText(rule) + "\n";
    text += "\nOffends:\n" + indented(rule.offending, "    ");
    text += "\nMended:\n" + indented(rule.mended, "    ");
    return text;
}

std::string ExplainRuleText(const RuleInfo& rule, const BaseRule* current) {
    std::string text = rule.name + "\n\n" + rule.summary + "\n\n";
    // The configured rule decides when there is one; without it the catalogue's default stands in,
    // and both answers on the line are then the same.
    const bool enabled = current ? !current->isDisabled() : rule.enabledByDefault;
    text += std::string("Enabled: ") + (enabled ? "yes" : "no") + " (default " +
            (rule.enabledByDefault ? "yes" : "no") + ")\n";
    if (!rule.parameters.empty()) {
        text += "Parameters:\n";
        for (const RuleParameter& parameter : rule.parameters) {
            // The value in force needs both a configured rule and a getter in the entry; if either
            // is absent, the default is shown as the value.
            const std::string value =
                current && parameter.get ? parameter.get(*current) : parameter.defaultValue;
            text += "  " + parameter.key + " = " + value + " (default " + parameter.defaultValue +
                    "; " + rangeText(parameter) + "): " + parameter.doc + "\n";
        }
    }
    text += "Fix: " + fixText(rule) + "\n\n";
    text += rule.finds + "\n\n" + rule.why + "\n";
    text += "\nOffends:\n" + indented(rule.offending, "    ");
    text += "\nMended:\n" + indented(rule.mended, "    ");
    return text;
}

std::string RulesMarkdown() {
    std::string text =
        "# knurl's rules\n\n"
        "<!-- Written by `make docs` from the rule catalogue (src/rules/rule_catalogue.cpp); "
        "edit the catalogue, not this file. -->\n\n"
        "Every rule, in rule order. A rule is switched and tuned in `knurl_rules.ini` under its "
        "name, picked with `--select` and `--ignore`, and silenced with a suppression comment "
        "naming it; `knurl --explain RULE` prints its section with the values in force.\n\n"
        "| Rule | Summary | Default | Fix |\n|---|---|---|---|\n";
    for (const RuleInfo& rule : RuleCatalogue())
        text += "| [" + rule.name + "](#" + RuleAnchor(rule) + ") | " + rule.summary + " | " +
                (rule.enabledByDefault ? "on" : "off") + " | " + FixSafetyName(rule.fix) + " |\n";
    // A second walk over the same list, so the sections follow the order of the table. The
    // explicit id comes from RuleAnchor, like the table's links, so they do not depend on how a
    // Markdown viewer derives ids from headings.
    for (const RuleInfo& rule : RuleCatalogue()) {
        text += "\n<a id=\"" + RuleAnchor(rule) + "\"></a>\n\n## " + rule.name + "\n\n";
        text += rule.summary + "\n\n";
        text += "**What it finds.** " + rule.finds + "\n\n";
        text += "**Why it matters.** " + rule.why + "\n\n";
        text += std::string("**Enabled by default:** ") + (rule.enabledByDefault ? "yes" : "no") +
                ". **Fix:** " + fixText(rule) + "\n\n";
        if (!rule.parameters.empty()) {
            text += "| Parameter | Values | Default | Meaning |\n|---|---|---|---|\n";
            for (const RuleParameter& parameter : rule.parameters)
                text += "| `" + parameter.key + "` | " + rangeText(parameter, ", ") + " | `" +
                        parameter.defaultValue + "` | " + parameter.doc + " |\n";
            // The blank line ends the table; without it "Offends:" would be read as one more row.
            text += "\n";
        }
        // The closing fence is appended directly, so both examples must end in a newline for it to
        // stand on its own line. The plain texts do not need that, since indented supplies a
        // missing one.
        text += "Offends:\n\n```blitzmax\n" + rule.offending + "```\n\n";
        text += "Mended:\n\n```blitzmax\n" + rule.mended + "```\n";
    }
    return text;
}
