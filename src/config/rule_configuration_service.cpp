#include "config/rule_configuration_service.h"

#include <algorithm>

#include "config/ini_config_serializer.h"
#include "config/rules_file_warning.h"
#include "core/ascii_text.h"
#include "core/errors.h"
#include "core/process_paths.h"
#include "core/text_number.h"
#include "core/warnings.h"
#include "platform/path_ops.h"
#include "platform/platform.h"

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

// Whether the whole text, blanks around it aside, is a number as the rules file writes one: a
// sign, then decimal digits, "$" and hexadecimal digits or "%" and binary digits.
bool isWholeNumberText(std::string_view text) {
    std::size_t i = 0;
    std::size_t end = text.size();
    while (i < end && static_cast<unsigned char>(text[i]) <= ' ')
        ++i;
    while (end > i && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    if (i < end && (text[i] == '+' || text[i] == '-')) ++i;
    std::string_view digits = "0123456789";
    if (i < end && text[i] == '$') {
        digits = "0123456789abcdefABCDEF";
        ++i;
    } else if (i < end && text[i] == '%') {
        digits = "01";
        ++i;
    }
    if (i == end) return false;
    for (; i < end; ++i)
        if (digits.find(text[i]) == std::string_view::npos) return false;
    return true;
}

}  // namespace

int RuleConfigurationService::configureRules(const std::vector<BaseRule*>& rules) {
    _warnAboutUnusedEntries(rules);
    const std::vector<const TTypeId*> disabled = getDisabledRules();
    for (BaseRule* rule : rules) {
        if (!rule) continue;
        rule->setEnabled(isRuleEnabled(*rule, disabled));
        configureRule(*rule);
    }
    return 0;
}

bool RuleConfigurationService::isRuleEnabled(const BaseRule& rule,
                                             const std::vector<const TTypeId*>& disabled) const {
    const TTypeId* type = TTypeId::ForObject(rule);
    if (std::find(disabled.begin(), disabled.end(), type) != disabled.end()) return false;
    // A rule that is off by default runs only when its section says `enabled = true`.
    if (rule.enabledByDefault()) return true;
    if (!_config || !type) return false;
    return AsciiLowered(_config->getKey(getRuleNameForTypeId(*type), "enabled", "false")) == "true";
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
    _checked = false;
    // Without a root the rules file belongs beside where the user started knurl, never at the
    // root of the file system.
    std::string dir = rootPath.empty() ? ProcessPaths::launchDirectory() : rootPath;
    // The nearest file wins, as with every other linter's file: a project's subdirectory is
    // inspected under the project's rules.
    while (!dir.empty()) {
        while (dir.size() > 1 && dir.ends_with('/') && !dir.ends_with(":/"))
            dir.pop_back();
        const std::string candidate = dir + (dir.ends_with('/') ? "" : "/") + RULES_FILE_NAME;
        if (FileType(candidate) == FILETYPE_FILE) {
            _path = candidate;
            IniConfigSerializer::Load(*_config, _path);
            return 0;
        }
        const std::string parent = ExtractDir(dir);
        if (parent.empty() || parent == dir) break;
        dir = parent;
    }
    return 0;
}

void RuleConfigurationService::loadRulesFile(const std::string& path) {
    _config = std::make_unique<Config>();
    _path = path;
    _checked = false;
    const int type = FileType(path);
    const std::string reason = type == FILETYPE_DIR        ? "it is a directory"
                               : type != FILETYPE_FILE     ? "No such file or directory"
                               : !Platform::ReadFile(path) ? Platform::ReadFailureReason(path)
                                                           : "";
    if (!reason.empty())
        throw RulesFileException("Cannot read the rules file \"" + path + "\": " + reason);
    IniConfigSerializer::Load(*_config, path);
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

std::vector<const TField*> RuleConfigurationService::ruleParameters(const TTypeId& type) {
    const TTypeId* base = TTypeId::Of<BaseRule>();
    std::vector<const TField*> owned;  // declared by the rule's own type or a rule base of it
    for (const TTypeId* t = &type; t && t != base; t = t->SuperType()) {
        if (!t->MetaData("ignore_type").empty()) continue;
        // A field whose name holds "_" cannot be reached: keys lose their "_" before the lookup.
        const std::vector<const TField*> inherited =
            t->SuperType() ? t->SuperType()->EnumFields() : std::vector<const TField*>();
        for (const TField* field : t->EnumFields())
            if (std::find(inherited.begin(), inherited.end(), field) == inherited.end() &&
                field->Name().find('_') == std::string::npos)
                owned.push_back(field);
    }
    std::vector<const TField*> parameters;
    for (const TField* field : type.EnumFields())
        if (std::find(owned.begin(), owned.end(), field) != owned.end())
            parameters.push_back(field);
    return parameters;
}

std::string RuleConfigurationService::parameterKey(const TField& field) {
    return AsciiLowered(convertCamelCaseToSnakeCase(field.Name()));
}

namespace {

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

}  // namespace

void RuleConfigurationService::_warnAboutUnusedEntries(const std::vector<BaseRule*>& rules) {
    if (!_config || _checked) return;
    _checked = true;
    std::vector<std::string> ruleNames;
    for (const BaseRule* rule : rules)
        if (rule) ruleNames.push_back(rule->name);
    const TTypeId* base = TTypeId::Of<BaseRule>();

    for (const std::string& section : _config->getSections()) {
        if (!isRuleBlock(section)) continue;
        std::string lookup = withoutUnderscores(section);
        std::replace(lookup.begin(), lookup.end(), '/', '_');
        const TTypeId* type = TTypeId::ForName(lookup + "rule");
        const bool isRule = type && base && type->ExtendsType(base) && type != base &&
                            type->MetaData("ignore_type").empty();
        if (!isRule) {
            Warn(_path + ": [" + section + "] names no rule; the rules are: " + joined(ruleNames));
            continue;
        }
        const std::string name = getRuleNameForTypeId(*type);
        const std::vector<std::string> keys =
            _config->getSectionKeys(section).value_or(std::vector<std::string>());
        if (name != section) {
            // The rule is switched by its name in any spelling, but its parameters are only
            // read from its own section name.
            for (const std::string& key : keys)
                if (key != "enabled")
                    WarnAboutRulesFileEntry(
                        _path, section, key, _config->getKey(section, key, ""),
                        "parameters are read only from the section [" + name + "]");
        }
        std::vector<std::string> parameterNames;
        for (const TField* field : ruleParameters(*type))
            parameterNames.push_back(parameterKey(*field));
        for (const std::string& key : keys) {
            const std::string value = _config->getKey(section, key, "");
            if (key == "enabled") {
                const std::string lowered = AsciiLowered(value);
                if (lowered != "true" && lowered != "false")
                    WarnAboutRulesFileEntry(_path, section, key, value,
                                            "enabled is true or false; the rule stays enabled");
                continue;
            }
            if (name != section) continue;
            const TField* field =
                key.starts_with('_') ? nullptr : getTypeFieldForConfigurationKey(*type, key);
            if (field) {
                // The design's reading stays (the leading number, 0 for none); it is only told.
                if (largestLimit(field->Kind()) != 0 && !isWholeNumberText(value))
                    WarnAboutRulesFileEntry(
                        _path, section, key, value,
                        "not a whole number; it is read as " + std::to_string(TextToLong(value)));
                continue;
            }
            WarnAboutRulesFileEntry(
                _path, section, key, value,
                "names no parameter of " + name +
                    (parameterNames.empty() ? std::string(", which has none")
                                            : "; its parameters: " + joined(parameterNames)));
        }
    }
}
