#include "shell/rule_listing.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>

#include "config/rule_configuration_service.h"
#include "core/type_registry.h"
#include "engine/base_rule.h"

namespace {

using Json = nlohmann::json;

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

std::vector<RuleEntry> entriesOf(const RuleListing& listing) {
    std::vector<RuleEntry> entries;
    for (const BaseRule* rule : listing.rules) {
        if (!rule) continue;
        const TTypeId* type = TTypeId::ForObject(*rule);
        RuleEntry entry{rule->name, !rule->isDisabled(), rule->isFixable(), "", {}};
        if (!type) {
            entries.push_back(std::move(entry));
            continue;
        }
        entry.description = type->MetaData("Description");
        // The defaults are those of a rule that no rules file touched.
        const std::unique_ptr<Object> fresh = type->NewObject();
        for (const TField* field : RuleConfigurationService::ruleParameters(*type)) {
            const bool isNumber = field->Kind() != FieldKind::Text;
            entry.parameters.push_back({RuleConfigurationService::parameterKey(*field),
                                        field->Get(*rule), field->Get(*fresh), isNumber});
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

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
        text += entry.name + std::string(width + 2 - entry.name.size(), ' ');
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
    return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}
