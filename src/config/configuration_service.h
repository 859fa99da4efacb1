// The application configuration: knurl.kelp or knurl.ini beside the executable, else in the user's
// configuration folder ($XDG_CONFIG_HOME/knurl, by default ~/.config/knurl), or the file named
// with --config; its "mod_path" section tells where the BlitzMax modules live.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "config/config.h"
#include "core/service_manager.h"

class ConfigurationService : public Service {
  public:
    std::unique_ptr<Config> _config;
    std::string _configurationFile;
    // --mod-path, already resolved; "" when not given. When set it is the module directory.
    std::string _modulePathOverride;

    void initialiseService() override;
    void unloadService() override;

    // "" when nothing is loaded or the section or key is missing.
    std::string get(const std::string& section, const std::string& key) const;
    ConfigurationService& setConfigurationFilePath(std::string path);
    ConfigurationService& setModulePathOverride(std::string path);
    // The --config file, else knurl.kelp, else knurl.ini in the first of configurationDirectories
    // that holds one. A --config file that is not there raises CommandLineArgumentsException.
    void loadConfiguration();
    // Reads a ".kelp" or ".ini" file (extension in any case); any other file loads nothing.
    void loadConfigurationFile(const std::string& path);
    bool hasConfiguration() const { return _config != nullptr; }
    bool hasModulePathOverride() const { return !_modulePathOverride.empty(); }
    // Raises ApplicationConfigurationException when the module directory is unusable.
    void validateConfiguration() const;
    // A file of this name in the application directory.
    bool configurationFileExists(const std::string& name) const;
    std::string configurationFilePath(const std::string& name) const;
    // Where knurl.kelp and knurl.ini are looked for, in order: the application directory, then
    // the user's configuration folder when the environment names one (an installed knurl lies
    // where no user may write).
    static std::vector<std::string> configurationDirectories();
    // For a module input while no module directory is set: where the files were looked for, and
    // the options that give one.
    static std::string missingModulePathHint();
    // The key under "mod_path" for the running platform: "win32", "linux" or "macos".
    static std::string getPlatform();
    // The module directory for the run: the override when given, else the configured one.
    std::string modulePath() const;
};
