// A rules file of arbitrary bytes read by the INI reader and applied to every rule: reading never
// fails or hangs, and no rule ends up with a negative limit.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "config/rule_configuration_service.h"
#include "config/rule_service.h"
#include "core/errors.h"
#include "core/warnings.h"
#include "rules/rule_catalogue.h"
#include "shell/app_types.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        registerAllTypes();
        SetWarningSink([](std::string_view) {});
        std::string pattern =
            (std::filesystem::temp_directory_path() / "knurl_fuzz_XXXXXX").string();
        return std::string(::mkdtemp(pattern.data()));
    }();
    {
        std::ofstream file(dir + "/" + RuleConfigurationService::RULES_FILE_NAME,
                           std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    RuleService rules(RuleCatalogue());  // fresh rules with their defaults for every input
    rules.initialiseService();
    RuleConfigurationService service;
    service.findAndLoadConfiguration(dir);
    try {
        service.configureRules(rules.getAllRules());
    } catch (const RulesFileException&) {
        // A switched-off section that names no rule: the run reports it and ends.
    }
    // The [files] patterns are read from the same bytes.
    for (const std::string& pattern : service.excludePatterns())
        if (pattern.empty()) std::abort();
    for (const BaseRule* rule : rules.getAllRules())
        for (const RuleParameter& parameter : rule->info()->parameters)
            if (parameter.type == RuleParameter::Type::Integer &&
                parameter.get(*rule).starts_with('-'))
                std::abort();
    return 0;
}
