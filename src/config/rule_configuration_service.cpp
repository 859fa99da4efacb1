/*
 * Finds and loads the rules file into a Config, then applies it to rule objects. A load replaces
 * the configuration, its path and the flag that limits the unused-entry warnings to once;
 * configureRules then checks the whole file before it switches and configures each rule. Switching
 * matches section names loosely, while parameters come from the section named exactly like the
 * rule. Until a load has run there is no Config, and the methods that read it fall back to
 * defaults or do nothing.
 */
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

// Drops the underscores, so "line_length" and "linelength" compare equal in sectionNamesRule.
std::string withoutUnderscores(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '_') out += c;
    return out;
}

// Whether the whole text, blanks around it aside, is a number as the rules file writes one: a
// sign, then decimal digits, "$" and hexadecimal digits or "%" and binary digits.
bool isWholeNumberText(std::string_view text) {
    // The range from i to end shrinks to the text without its blanks. The casts matter: where char
    // is signed, bytes above 127 would be negative and count as blanks.
    std::size_t i = 0;
    std::size_t end = text.size();
    while (i < end && static_cast<unsigned char>(text[i]) <= ' ')
        ++i;
    while (end > i && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    // The sign comes before the prefix, so "-$1F" passes and "$-1F" does not.
    if (i < end && (text[i] == '+' || text[i] == '-')) ++i;
    std::string_view digits = "0123456789";
    if (i < end && text[i] == '$') {
        digits = "0123456789abcdefABCDEF";
        ++i;
    } else if (i < end && text[i] == '%') {
        digits = "01";
        ++i;
    }
    // Nothing is left after the blanks, sign and prefix, as with "", "+" or "$", so there is no
    // number.
    if (i == end) return false;
    for (; i < end; ++i)
        if (digits.find(text[i]) == std::string_view::npos) return false;
    return true;
}

}  // namespace

namespace {

// Lists the choices for a warning: one gives "a", two give "a or b", three give "a, b or c".
std::string joinedChoices(const std::vector<std::string>& choices) {
    std::string text;
    for (std::size_t i = 0; i < choices.size(); ++i)
        text += (i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ") + choices[i];
    return text;
}

}  // namespace

void RuleConfigurationService::configureRules(const std::vector<BaseRule*>& rules) {
    // Both checks run before the loop, so an exception from the first leaves every rule as it was,
    // and the warnings appear only for a file that was not refused.
    _refuseSwitchingOffUnknownRules(rules);
    _warnAboutUnusedEntries(rules);
    for (BaseRule* rule : rules) {
        if (!rule) continue;
        rule->setEnabled(isRuleEnabled(*rule));
        configureRule(*rule);
    }
}

bool RuleConfigurationService::isRuleEnabled(const BaseRule& rule) const {
    // A rule without a catalogue entry counts as enabled unless the file says otherwise.
    bool enabled = !rule.info() || rule.info()->enabledByDefault;
    if (!_config) return enabled;
    // Several sections can name the same rule in different spellings, so all of them are visited.
    // A "false" ends the search at once and therefore outweighs a "true" in any other section,
    // before or after it. A missing or different value leaves the result as it stands.
    for (const std::string& section : _config->getSections()) {
        if (!isRuleBlock(section) || !sectionNamesRule(section, rule.name)) continue;
        const std::string value = AsciiLowered(_config->getKey(section, "enabled", ""));
        if (value == "false") return false;
        if (value == "true") enabled = true;
    }
    return enabled;
}

bool RuleConfigurationService::sectionNamesRule(std::string_view section, std::string_view rule) {
    return EqualsIgnoringCase(withoutUnderscores(section), withoutUnderscores(rule));
}

void RuleConfigurationService::configureRule(BaseRule& rule) {
    if (!_config || !rule.info()) return;
    const std::string& section = rule.name;
    // Looks the section up by the rule's own name and not through sectionNamesRule, which is what
    // separates setting parameters from switching.
    const std::optional<std::vector<std::string>> keys = _config->getSectionKeys(section);
    if (!keys) return;
    for (const std::string& key : *keys) {
        if (AsciiLowered(key) == "enabled") continue;
        if (key.starts_with('_')) continue;
        const RuleParameter* parameter = rule.info()->findParameter(key);
        // A parameter without a setter is passed over as if the key named none.
        if (!parameter || !parameter->set) continue;
        const std::string value = _config->getKey(section, key, "");
        // The setter runs only after this check, so a refused value never reaches the rule.
        if (!_isUsableValue(*parameter, rule, section, key, value)) continue;
        // Choices are matched in lower case, so the rule is handed the lower-case form as well.
        if (parameter->type == RuleParameter::Type::Choice)
            parameter->set(rule, AsciiLowered(value));
        else
            parameter->set(rule, value);
    }
}

std::vector<std::string> RuleConfigurationService::excludePatterns() const {
    std::vector<std::string> patterns;
    if (!_config) return patterns;
    for (const std::string& section : _config->getSections()) {
        // Every section that spells "files" in some letter case contributes, in the order the
        // Config lists them.
        if (AsciiLowered(section) != "files") continue;
        const std::string list = _config->getKey(section, "exclude", "");
        std::size_t start = 0;
        // For "a, b" the pieces are "a" and " b", trimmed to "b"; start then becomes 5, past the
        // size of 4, and the loop ends. An empty list takes one round and yields nothing.
        while (start <= list.size()) {
            std::size_t end = list.find(',', start);
            if (end == std::string::npos) end = list.size();
            std::string pattern = list.substr(start, end - start);
            const std::size_t first = pattern.find_first_not_of(" \t");
            const std::size_t last = pattern.find_last_not_of(" \t");
            // A piece of blanks only, as between the commas of "a, ,b", is dropped and gives no
            // empty pattern.
            if (first != std::string::npos)
                patterns.push_back(pattern.substr(first, last - first + 1));
            start = end + 1;
        }
    }
    return patterns;
}

std::string RuleConfigurationService::findRulesFile(const std::string& rootPath) {
    // Without a root the rules file belongs beside where the user started knurl, never at the
    // root of the file system.
    std::string dir = rootPath.empty() ? ProcessPaths::launchDirectory() : rootPath;
    // The nearest file wins, as with every other linter's file: a project's subdirectory is
    // inspected under the project's rules.
    while (!dir.empty()) {
        // Trailing slashes go so that the candidate has a single separator and the parent is taken
        // from a directory name. A lone "/" and a drive root such as "C:/" keep theirs, being
        // different paths without it.
        while (dir.size() > 1 && dir.ends_with('/') && !dir.ends_with(":/"))
            dir.pop_back();
        const std::string candidate = dir + (dir.ends_with('/') ? "" : "/") + RULES_FILE_NAME;
        if (FileType(candidate) == FILETYPE_FILE) return candidate;
        const std::string parent = ExtractDir(dir);
        // At the top there is no further parent, or the parent is the directory itself; without
        // this test the second case would loop forever.
        if (parent.empty() || parent == dir) break;
        dir = parent;
    }
    return "";
}

void RuleConfigurationService::findAndLoadConfiguration(const std::string& rootPath) {
    // An empty Config is made even when no file turns up, so a null _config means that no load has
    // happened yet.
    _config = std::make_unique<Config>();
    // Cleared on each load so that the new file gets its own warnings about unused entries.
    _checked = false;
    _path = findRulesFile(rootPath);
    if (!_path.empty()) IniConfigSerializer::Load(*_config, _path);
}

void RuleConfigurationService::loadRulesFile(const std::string& path) {
    _config = std::make_unique<Config>();
    _path = path;
    _checked = false;
    const int type = FileType(path);
    // A device or a pipe is never read; the system says why ("Not a regular file"), as it does
    // for a missing file.
    const std::string reason = type == FILETYPE_DIR ? "it is a directory"
                               : type != FILETYPE_FILE || !Platform::ReadFile(path)
                                   ? Platform::ReadFailureReason(path)
                                   : "";
    // An empty reason stands for a regular file that could be read. The tests above run in order,
    // so ReadFile is tried only once the type is known to be a regular file.
    if (!reason.empty())
        throw RulesFileException("Cannot read the rules file \"" + path + "\": " + reason);
    IniConfigSerializer::Load(*_config, path);
}

bool RuleConfigurationService::isRuleBlock(std::string_view section) {
    // Only letter case is forgiven here; underscores count, so a section "ignoredfiles" is still
    // taken for a rule's section.
    const std::string lowered = AsciiLowered(section);
    return lowered != "ignored_files" && lowered != "files";
}

bool RuleConfigurationService::_isUsableValue(const RuleParameter& parameter, const BaseRule& rule,
                                              std::string_view section, std::string_view key,
                                              std::string_view value) const {
    // Free text has no range or choices to check against.
    if (parameter.type == RuleParameter::Type::Text) return true;
    // Needed only for the warnings: the value the rule holds now, or the catalogue's default when
    // the parameter has no getter.
    const std::string current = parameter.get ? parameter.get(rule) : parameter.defaultValue;
    if (parameter.type == RuleParameter::Type::Choice) {
        // Only the value is lowered, so the choices in the catalogue have to be lower case to be
        // matched.
        const std::string lowered = AsciiLowered(value);
        for (const std::string& choice : parameter.choices)
            if (choice == lowered) return true;
        WarnAboutRulesFileEntry(
            _path, section, key, value,
            "the value is " + joinedChoices(parameter.choices) + "; " + current + " is kept");
        return false;
    }
    const std::optional<int64_t> number = TextToLongExact(value);
    // Both bounds are inclusive: with limits 1 and 100, the value 100 passes and 101 is refused.
    // Text that gives no number is refused with the same warning.
    if (number && *number >= parameter.minimum && *number <= parameter.maximum) return true;
    WarnAboutRulesFileEntry(_path, section, key, value,
                            "a limit is a whole number from " + std::to_string(parameter.minimum) +
                                " to " + std::to_string(parameter.maximum) + "; the default " +
                                current + " is kept");
    return false;
}

namespace {

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

}  // namespace

void RuleConfigurationService::_refuseSwitchingOffUnknownRules(
    const std::vector<BaseRule*>& rules) const {
    if (!_config) return;
    for (const std::string& section : _config->getSections()) {
        if (!isRuleBlock(section)) continue;
        // A missing "enabled" is read as "true", so a section for an unknown rule raises only when
        // it says "false" outright; otherwise it is left to _warnAboutUnusedEntries.
        if (AsciiLowered(_config->getKey(section, "enabled", "true")) != "false") continue;
        const bool named = std::any_of(rules.begin(), rules.end(), [&](const BaseRule* rule) {
            return rule && sectionNamesRule(section, rule->name);
        });
        if (named) continue;
        // The list of names is built only on the way to the exception.
        std::vector<std::string> ruleNames;
        for (const BaseRule* rule : rules)
            if (rule) ruleNames.push_back(rule->name);
        throw RulesFileException(
            _path + ": [" + section +
            "] switches off a rule that does not exist; the rules are: " + joined(ruleNames));
    }
}

void RuleConfigurationService::_warnAboutUnusedEntries(const std::vector<BaseRule*>& rules) {
    // configureRules may run several times on one loaded file; the flag keeps later runs from
    // repeating the warnings.
    if (!_config || _checked) return;
    _checked = true;
    std::vector<std::string> ruleNames;
    for (const BaseRule* rule : rules)
        if (rule) ruleNames.push_back(rule->name);

    for (const std::string& section : _config->getSections()) {
        if (!isRuleBlock(section)) continue;
        const BaseRule* named = nullptr;
        for (const BaseRule* rule : rules)
            if (rule && rule->info() && sectionNamesRule(section, rule->name)) named = rule;
        if (!named) {
            Warn(_path + ": [" + section + "] names no rule; the rules are: " + joined(ruleNames));
            continue;
        }
        const RuleInfo& info = *named->info();
        const std::string& name = info.name;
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
        for (const RuleParameter& parameter : info.parameters)
            parameterNames.push_back(parameter.key);
        for (const std::string& key : keys) {
            const std::string value = _config->getKey(section, key, "");
            // Checked before the spelling of the section, since "enabled" works from any section
            // that names the rule.
            if (key == "enabled") {
                const std::string lowered = AsciiLowered(value);
                if (lowered != "true" && lowered != "false")
                    WarnAboutRulesFileEntry(_path, section, key, value,
                                            "enabled is true or false; the rule stays enabled");
                continue;
            }
            // In a section with another spelling these keys were already reported above, so going
            // on would warn twice.
            if (name != section) continue;
            // Keys starting with "_" are reported as naming no parameter, whereas configureRule
            // skips them silently.
            const RuleParameter* parameter =
                key.starts_with('_') ? nullptr : info.findParameter(key);
            // With a least limit of 1, "12px" is read as 12 and reported here, while "abc" is read
            // as 0 and left to _isUsableValue.
            if (parameter) {
                // The design's reading stays (the leading number, 0 for none); it is only told.
                // A value read as less than the least limit is warned about where it is refused,
                // with the default that is kept instead.
                if (parameter->type == RuleParameter::Type::Integer && !isWholeNumberText(value) &&
                    TextToLong(value) >= parameter->minimum)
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
