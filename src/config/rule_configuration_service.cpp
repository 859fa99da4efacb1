#include "config/rule_configuration_service.h"

#include <algorithm>

#include "config/ini_config_serializer.h"
#include "config/rules_file_warning.h"
#include "core/ascii_text.h"
#include "core/errors.h"
#include "core/process_paths.h"
#include "core/text_number.h"

namespace {

std::string withoutUnderscores(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '_') out += c;
    return out;
}

// The largest value a limit of that field kind holds; 0 for fields that are no limits (texts,
// decimals, and bytes and shorts, which keep their low bits as a fixed-width integer would).
int64_t largestLimit(FieldKind kind) {
    switch (kind) {
        case FieldKind::Int:
            return INT32_MAX;
        case FieldKind::Long:
            return INT64_MAX;
        default:
            return 0;
    }
}

}  // namespace

int RuleConfigurationService::configureRules(const std::vector<BaseRule*>& rules) {
    const std::vector<const TTypeId*> disabled = getDisabledRules();
    for (BaseRule* rule : rules) {
        if (!rule) continue;
        rule->setEnabled(isRuleEnabled(*rule, disabled));
        configureRule(*rule);
    }
    return 0;
}

bool RuleConfigurationService::isRuleEnabled(const BaseRule& rule,
                                             const std::vector<const TTypeId*>& disabled) {
    const TTypeId* type = TTypeId::ForObject(rule);
    return std::find(disabled.begin(), disabled.end(), type) == disabled.end();
}

int RuleConfigurationService::configureRule(BaseRule& rule) {
    if (!_config) return 0;
    const TTypeId* type = TTypeId::ForObject(rule);
    if (!type) return 0;
    const std::string section = getRuleNameForTypeId(*type);
    const std::optional<std::vector<std::string>> keys = _config->getSectionKeys(section);
    if (!keys) return 0;
    for (const std::string& key : *keys) {
        if (AsciiLowered(key) == "enabled") continue;
        if (key.starts_with('_')) continue;
        const TField* field = getTypeFieldForConfigurationKey(*type, key);
        if (!field) continue;
        const std::string value = _config->getKey(section, key, "");
        if (!_isUsableLimit(*field, rule, section, key, value)) continue;
        field->Set(rule, value);
    }
    return 0;
}

int RuleConfigurationService::findAndLoadConfiguration(const std::string& rootPath) {
    _config = std::make_unique<Config>();
    _path.clear();
    // Without a root the rules file belongs beside where the user started knurl, never at the
    // root of the file system.
    const std::string& dir = rootPath.empty() ? ProcessPaths::launchDirectory() : rootPath;
    if (dir.empty()) return 0;
    _path = dir + (dir.ends_with('/') ? "" : "/") + RULES_FILE_NAME;
    IniConfigSerializer::Load(*_config, _path);
    return 0;
}

bool RuleConfigurationService::isRuleBlock(std::string_view section) {
    return AsciiLowered(section) != "ignored_files";
}

std::vector<const TTypeId*> RuleConfigurationService::getDisabledRules() const {
    std::vector<const TTypeId*> disabled;
    if (!_config) return disabled;
    for (const std::string& section : _config->getSections()) {
        if (!isRuleBlock(section)) continue;
        if (AsciiLowered(_config->getKey(section, "enabled", "true")) == "false")
            disabled.push_back(getTypeIdForRuleName(section));
    }
    return disabled;
}

const TTypeId* RuleConfigurationService::getTypeIdForRuleName(std::string_view section) {
    std::string name = withoutUnderscores(section);
    std::replace(name.begin(), name.end(), '/', '_');
    name += "rule";
    const TTypeId* type = TTypeId::ForName(name);
    if (!type) throw PlainTextError(std::string(section) + " => " + name);
    return type;
}

std::string RuleConfigurationService::getRuleNameForTypeId(const TTypeId& type) {
    std::string_view name = type.Name();
    if (name.ends_with("Rule")) name.remove_suffix(4);
    const std::size_t split = name.find('_');
    const std::string_view category = name.substr(0, split);
    std::string_view ruleName;
    if (split != std::string_view::npos) {
        ruleName = name.substr(split + 1);
        ruleName = ruleName.substr(0, ruleName.find('_'));
    }
    return AsciiLowered(std::string(category) + "/" + convertCamelCaseToSnakeCase(ruleName));
}

std::string RuleConfigurationService::convertCamelCaseToSnakeCase(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i > 0 && AsciiUpper(text[i]) == text[i]) out += '_';
        out += text[i];
    }
    return out;
}

const TField* RuleConfigurationService::getTypeFieldForConfigurationKey(const TTypeId& type,
                                                                        std::string_view key) {
    return type.FindField(withoutUnderscores(key));
}

bool RuleConfigurationService::_isUsableLimit(const TField& field, const BaseRule& rule,
                                              std::string_view section, std::string_view key,
                                              std::string_view value) const {
    const int64_t largest = largestLimit(field.Kind());
    if (largest == 0) return true;
    const std::optional<int64_t> number = TextToLongExact(value);
    if (number && *number >= 0 && *number <= largest) return true;
    WarnAboutRulesFileEntry(_path, section, key, value,
                            "a limit is a whole number from 0 to " + std::to_string(largest) +
                                "; the default " + field.Get(rule) + " is kept");
    return false;
}
