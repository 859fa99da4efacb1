/*
 * Renders a list of rules as aligned text or as a JSON document. Both forms first copy the rules
 * into the same plain records, in the listing's order, so they agree on state, parameters and
 * values and differ only in layout.
 */
#include "shell/rule_listing.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/base_rule.h"

namespace {

using Json = nlohmann::json;

// Both values are kept as text; isNumber matters only to the JSON form.
struct Parameter {
    std::string key;
    std::string value;
    std::string defaultValue;
    bool isNumber;
};

struct RuleEntry {
    std::string name;
    bool enabled;
    bool fixable;
    std::string description;
    std::vector<Parameter> parameters;
};

// Null rules are skipped. A rule without info still gets an entry, with an empty description and
// no parameters.
std::vector<RuleEntry> entriesOf(const RuleListing& listing) {
    std::vector<RuleEntry> entries;
    for (const BaseRule* rule : listing.rules) {
        if (!rule) continue;
        RuleEntry entry{rule->name, !rule->isDisabled(), rule->isFixable(), "", {}};
        if (const RuleInfo* info = rule->info()) {
            entry.description = info->summary;
            // A parameter without a getter shows its default as the current value.
            for (const RuleParameter& parameter : info->parameters)
                entry.parameters.push_back(
                    {parameter.key, parameter.get ? parameter.get(*rule) : parameter.defaultValue,
                     parameter.defaultValue, parameter.type == RuleParameter::Type::Integer});
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// An integer parameter's text "80" becomes the JSON number 80; other kinds stay strings, even when
// they look like numbers.
Json valueOf(const Parameter& parameter, const std::string& text) {
    if (!parameter.isNumber) return text;
    return Json::parse(text, nullptr, false);
}

}  // namespace

std::string RuleListingText(const RuleListing& listing) {
    const std::vector<RuleEntry> entries = entriesOf(listing);
    std::size_t width = 0;
    for (const RuleEntry& entry : entries)
        width = std::max(width, entry.name.size());
    std::string text;
    for (const RuleEntry& entry : entries) {
        // Pads to the longest name plus two blanks: with a width of 10, a name of 4 characters
        // gets 8. As width is the maximum, the subtraction cannot wrap below zero.
        text += entry.name + std::string(width + 2 - entry.name.size(), ' ');
        // Both words are padded to 10 characters to keep the descriptions in one column.
        text += entry.enabled ? "enabled   " : "disabled  ";
        text += entry.description;
        text += entry.fixable ? " [fixable]\n" : "\n";
        for (const Parameter& parameter : entry.parameters)
            text += "    " + parameter.key + " = " + parameter.value + " (default " +
                    parameter.defaultValue + ")\n";
    }
    text += "\n";
    text += listing.rulesFile.empty()
                ? std::string("No rules file found; every rule has its defaults.\n")
                : "Rules file: " + listing.rulesFile + "\n";
    return text;
}

std::string RuleListingJson(const RuleListing& listing) {
    // An explicit array, so that an empty listing prints [] and not null.
    Json rules = Json::array();
    for (const RuleEntry& entry : entriesOf(listing)) {
        Json parameters = Json::array();
        for (const Parameter& parameter : entry.parameters)
            parameters.push_back({{"name", parameter.key},
                                  {"value", valueOf(parameter, parameter.value)},
                                  {"default", valueOf(parameter, parameter.defaultValue)}});
        rules.push_back({{"name", entry.name},
                         {"enabled", entry.enabled},
                         {"fixable", entry.fixable},
                         {"description", entry.description},
                         {"parameters", parameters}});
    }
    const Json document = {
        {"rules", rules},
        {"rulesFile", listing.rulesFile.empty() ? Json(nullptr) : Json(listing.rulesFile)}};
    // With the replace handler, invalid UTF-8 in a path or value becomes the replacement
    // character; the default handler would throw.
    return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}
