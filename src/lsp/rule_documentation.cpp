/*
 * Looks a name up first among the rules with full documentation, which give a Markdown section and
 * an anchor, then among the reported rules, which give one line and an empty anchor.
 */
#include "lsp/rule_documentation.h"

#include "reporting/rule_catalog.h"
#include "rules/rule_catalogue.h"
#include "rules/rule_documentation.h"

std::optional<RuleDocumentation> DocumentationOfRule(std::string_view rule) {
    if (const RuleInfo* info = FindRuleInfo(rule)) {
        // The closing fences are appended directly, so both examples must end with a newline for
        // them to start a line.
        std::string markdown = "**" + info->name + "**: " + info->summary + "\n\n" + info->finds +
                               "\n\n" + info->why + "\n\nOffends:\n\n```blitzmax\n" +
                               info->offending + "```\n\nMended:\n\n```blitzmax\n" + info->mended +
                               "```";
        return RuleDocumentation{std::move(markdown), RuleAnchor(*info)};
    }
    // The findings of no rule (lexical errors, unreadable files) have a line and no section.
    for (const ReportedRule& known : KnownRules())
        if (known.name == rule)
            return RuleDocumentation{"**" + known.name + "**: " + known.description, ""};
    return std::nullopt;
}
