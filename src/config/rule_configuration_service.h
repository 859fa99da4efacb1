// The rules file "knurl_rules.ini": finds and loads it, switches every rule on or off and sets
// the rules' parameters. A section such as [metrics/line_length] names a rule by its catalogue
// name; its key "enabled" = false switches the rule off and every other key names a parameter
// (max_line_length). [files] holds the exclude patterns; [ignored_files] is reserved.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "core/errors.h"
#include "core/service_manager.h"
#include "engine/base_rule.h"

class RuleConfigurationService : public Service {
  public:
    static constexpr const char* RULES_FILE_NAME = "knurl_rules.ini";

    void initialiseService() override {}
    void unloadService() override {}

    // Switches every rule of the list on or off and configures it. Before any file was loaded
    // every rule is as its catalogue entry says and keeps its parameters. Raises
    // RulesFileException (naming the file, the section and the rules there are) when the file
    // switches off a rule that does not exist.
    virtual void configureRules(const std::vector<BaseRule*>& rules);
    // Whether the loaded file leaves the rule on: its section (in any spelling) sets "enabled"
    // to "false" or "true" (any letter case), else the entry's default.
    bool isRuleEnabled(const BaseRule& rule) const;
    // Copies the keys of the rule's own section (named exactly as the rule is) into the rule's
    // parameters. Keys "enabled" (any case), keys starting with "_" and keys that name no
    // parameter are skipped. A value outside the parameter's range or choices is warned about
    // (file, section, key, value) and the parameter keeps its value.
    virtual void configureRule(BaseRule& rule);
    // Replaces the configuration with the nearest "knurl_rules.ini": in root, else in its parent
    // directories upwards. None found leaves it empty. With root "" (the run named an input or
    // paths) the search starts in the launch directory instead.
    virtual void findAndLoadConfiguration(const std::string& rootPath);
    // The path of the rules file findAndLoadConfiguration would load for `rootPath`; "" for none.
    static std::string findRulesFile(const std::string& rootPath);
    // Replaces the configuration with the rules file at `path` (named by the user). Raises
    // RulesFileException when it is not a file that can be read.
    void loadRulesFile(const std::string& path);
    // The rules file in use; "" when none was found.
    const std::string& rulesFilePath() const { return _path; }

    // False for the sections that configure no rule ("ignored_files", "files") in any letter
    // case, true for every other section name.
    static bool isRuleBlock(std::string_view section);
    // Whether a section names the rule: underscores left out and letter case ignored, so that
    // [Metrics/LineLength] switches metrics/line_length.
    static bool sectionNamesRule(std::string_view section, std::string_view rule);
    // The patterns of the "exclude" key of the [files] section, comma-separated, in order.
    std::vector<std::string> excludePatterns() const;

    // The loaded rules file; nullptr before findAndLoadConfiguration.
    const Config* configuration() const { return _config.get(); }

  private:
    // Raises the RulesFileException of configureRules for the first section that switches off a
    // rule that does not exist.
    void _refuseSwitchingOffUnknownRules(const std::vector<BaseRule*>& rules) const;
    // Warns about what the loaded file holds that no rule uses: sections that name no rule, keys
    // that name no parameter, "enabled" values other than true or false. Once per file loaded.
    void _warnAboutUnusedEntries(const std::vector<BaseRule*>& rules);
    // Whether the value may go into the parameter; warns when it may not.
    bool _isUsableValue(const RuleParameter& parameter, const BaseRule& rule,
                        std::string_view section, std::string_view key,
                        std::string_view value) const;

    std::unique_ptr<Config> _config;
    std::string _path;      // the rules file loaded last; "" when none was found
    bool _checked = false;  // the loaded file's unused entries were warned about
};

// A rules file named on the command line that cannot be read; the text names the file.
class RulesFileException : public KnurlException {
  public:
    using KnurlException::KnurlException;
};
