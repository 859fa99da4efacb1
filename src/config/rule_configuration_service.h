// The rules file "knurl_rules.ini": finds and loads it, switches every rule on or off and copies
// parameters into the rules' fields. A section such as [metrics/line_length] names a rule type
// (Metrics_LineLengthRule); its key "enabled" = false switches the rule off and every other key
// names a parameter field (max_line_length sets maxLineLength). [ignored_files] is reserved.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "core/errors.h"
#include "core/service_manager.h"
#include "core/type_registry.h"
#include "engine/base_rule.h"

class RuleConfigurationService : public Service {
  public:
    static constexpr const char* RULES_FILE_NAME = "knurl_rules.ini";

    int initialiseService() override { return 0; }
    int unloadService() override { return 0; }

    // Switches every rule of the list on or off and configures it. Before any file was loaded
    // every rule is switched on and keeps its parameters.
    virtual int configureRules(const std::vector<BaseRule*>& rules);
    // True unless the rule's exact type is in the list (a disabled base type disables nothing)
    // or the rule is off by default and its section does not say `enabled = true`.
    bool isRuleEnabled(const BaseRule& rule, const std::vector<const TTypeId*>& disabled) const;
    // Copies the keys of the rule's own section (named exactly as getRuleNameForTypeId gives it)
    // into the rule's fields. Keys "enabled" (any case), keys starting with "_" and keys that
    // name no field are skipped. A whole-number field is a limit: a value that is negative or
    // does not fit the field is warned about (file, section, key, value) and the field keeps its
    // value.
    virtual int configureRule(BaseRule& rule);
    // Replaces the configuration with the nearest "knurl_rules.ini": in root, else in its parent
    // directories upwards. None found leaves it empty. With root "" (the run named an input or
    // paths) the search starts in the launch directory instead.
    virtual int findAndLoadConfiguration(const std::string& rootPath);
    // Replaces the configuration with the rules file at `path` (named by the user). Raises
    // RulesFileException when it is not a file that can be read.
    void loadRulesFile(const std::string& path);
    // The rules file in use; "" when none was found.
    const std::string& rulesFilePath() const { return _path; }

    // The fields a rule's parameters set, in EnumFields order: those of its own type and of its
    // bases below BaseRule, leaving out a shared base that is no rule of its own (ignore_type),
    // whose fields the rule sets itself from its own limits.
    static std::vector<const TField*> ruleParameters(const TTypeId& type);
    // The key a field is written under in the rules file: "maxLineLength" gives
    // "max_line_length".
    static std::string parameterKey(const TField& field);
    // False for "ignored_files" in any letter case, true for every other section name.
    static bool isRuleBlock(std::string_view section);
    // The types of the rules whose section sets "enabled" to "false" (any letter case), in
    // section order. Raises PlainTextError when such a section names no type.
    virtual std::vector<const TTypeId*> getDisabledRules() const;
    // The type a section names: "_" removed, "/" made "_", "rule" appended, looked up ignoring
    // letter case. Raises PlainTextError(section + " => " + the name looked up) when none.
    static const TTypeId* getTypeIdForRuleName(std::string_view section);
    // "Metrics_LineLengthRule" gives "metrics/line_length".
    static std::string getRuleNameForTypeId(const TTypeId& type);
    // Puts "_" before every character after the first that upper-casing leaves unchanged:
    // "LineLength" gives "Line_Length", "Line2" gives "Line_2".
    static std::string convertCamelCaseToSnakeCase(std::string_view text);
    // The field a key sets: the key without "_", looked up ignoring case through the base types.
    static const TField* getTypeFieldForConfigurationKey(const TTypeId& type, std::string_view key);

    // The loaded rules file; nullptr before findAndLoadConfiguration.
    const Config* configuration() const { return _config.get(); }

  private:
    // Warns about what the loaded file holds that no rule uses: sections that name no rule, keys
    // that name no parameter, "enabled" values other than true or false. Once per file loaded.
    void _warnAboutUnusedEntries(const std::vector<BaseRule*>& rules);
    // Whether the value may go into the field; warns when it may not.
    bool _isUsableLimit(const TField& field, const BaseRule& rule, std::string_view section,
                        std::string_view key, std::string_view value) const;

    std::unique_ptr<Config> _config;
    std::string _path;      // the rules file loaded last; "" when none was found
    bool _checked = false;  // the loaded file's unused entries were warned about
};

// A rules file named on the command line that cannot be read; the text names the file.
class RulesFileException : public KnurlException {
  public:
    using KnurlException::KnurlException;
};
