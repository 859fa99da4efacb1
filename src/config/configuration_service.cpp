/*
 * Finds, loads and checks the application configuration. initialiseService runs loadConfiguration,
 * which fills _config from the named file or from the first one found in the search folders. The
 * setters only store their values, so a configuration file path must be set before
 * initialiseService to take part in that load, while the module override is read later by
 * validateConfiguration and modulePath. Finding no file in the search raises nothing;
 * validateConfiguration reports the lack, and only if no override is set.
 */
#include "config/configuration_service.h"

#include "collect/file_util.h"
#include "config/ini_config_serializer.h"
#include "config/kelp_config_serializer.h"
#include "core/ascii_text.h"
#include "core/errors.h"
#include "core/process_paths.h"
#include "platform/environment.h"
#include "platform/path_ops.h"
#include "platform/platform.h"

namespace {
// In this order in each folder: a kelp document wins over an INI file.
constexpr const char* CONFIGURATION_FILE_NAMES[] = {"knurl.kelp", "knurl.ini"};

// Builds the exception and leaves the throw to the caller, so an override and a configured path
// fail with the same message.
ApplicationConfigurationException invalidModulePath(const std::string& path) {
    return ApplicationConfigurationException::Create(
        "Invalid module path \"" + path + "\"", "mod_path", ConfigurationService::getPlatform());
}
}  // namespace

void ConfigurationService::initialiseService() {
    loadConfiguration();
}

void ConfigurationService::unloadService() {
    // Only the loaded values go; the file path and the override stay, so a later initialiseService
    // loads with the same settings.
    _config.reset();
}

std::string ConfigurationService::get(const std::string& section, const std::string& key) const {
    return _config ? _config->getKey(section, key, "") : "";
}

ConfigurationService& ConfigurationService::setConfigurationFilePath(std::string path) {
    _configurationFile = std::move(path);
    return *this;
}

ConfigurationService& ConfigurationService::setModulePathOverride(std::string path) {
    _modulePathOverride = std::move(path);
    return *this;
}

void ConfigurationService::loadConfiguration() {
    // A named file rules out the search: when it is absent the load ends with the exception and
    // does not fall back to the folders.
    if (!_configurationFile.empty()) {
        if (FileType(_configurationFile) != FILETYPE_FILE)
            throw CommandLineArgumentsException::Create(
                "Configuration file \"" + _configurationFile + "\" not found", "", "");
        loadConfigurationFile(_configurationFile);
        return;
    }
    // Folders form the outer loop, so knurl.ini in the application directory wins over knurl.kelp
    // in the user's folder. The first hit ends the search; files are not merged.
    for (const std::string& directory : configurationDirectories()) {
        for (const char* name : CONFIGURATION_FILE_NAMES) {
            const std::string path = File_Util::PathCombine(directory, name);
            if (FileType(path) != FILETYPE_FILE) continue;
            loadConfigurationFile(path);
            return;
        }
    }
}

std::vector<std::string> ConfigurationService::configurationDirectories() {
    std::vector<std::string> directories = {ProcessPaths::applicationDirectory()};
    const std::string user = UserConfigurationDirectory();
    // Without this test an empty user folder would turn into "/knurl" at the file system root.
    if (!user.empty()) directories.push_back(user + "/knurl");
    return directories;
}

std::string ConfigurationService::missingModulePathHint() {
    std::string places;
    // The separator is added only once places has text, so folders A and B give "A or B".
    for (const std::string& directory : configurationDirectories())
        places += (places.empty() ? "" : " or ") + directory;
    return std::string("no ") + CONFIGURATION_FILE_NAMES[0] + " or " + CONFIGURATION_FILE_NAMES[1] +
           " in " + places +
           "; give the module directory with -m DIR, or a configuration file with -c FILE";
}

void ConfigurationService::loadConfigurationFile(const std::string& path) {
    // Only the copy used for the extension is lowered; the serializers get the path as given,
    // since letter case can matter in file names.
    const std::string extension = ExtractExt(AsciiLowered(path));
    if (extension == "kelp") {
        // Starting from a new Config keeps keys of an earlier load from lingering. With an unknown
        // extension neither branch runs and _config stays as it was.
        _config = std::make_unique<Config>();
        KelpConfigSerializer::Load(*_config, path);
    } else if (extension == "ini") {
        _config = std::make_unique<Config>();
        IniConfigSerializer::Load(*_config, path);
    }
}

void ConfigurationService::validateConfiguration() const {
    if (!_modulePathOverride.empty()) {
        // An explicit module directory replaces the configured one, which is then not needed.
        if (FileType(_modulePathOverride) != FILETYPE_DIR)
            throw invalidModulePath(_modulePathOverride);
        return;
    }
    // No configuration at all and a configuration without the section both end as nullopt, so one
    // message covers them.
    const auto keys = _config ? _config->getSectionKeys("mod_path") : std::nullopt;
    if (!keys || keys->empty())
        throw ApplicationConfigurationException::Create(
            "Configuration is missing `mod_path` configuration section", "", "");
    // A section with keys for other platforms only passes the test above; path is then "" and goes
    // to the directory test like any other value.
    const std::string path = get("mod_path", getPlatform());
    if (FileType(path) != FILETYPE_DIR) throw invalidModulePath(path);
}

bool ConfigurationService::configurationFileExists(const std::string& name) const {
    return FileType(configurationFilePath(name)) == FILETYPE_FILE;
}

std::string ConfigurationService::configurationFilePath(const std::string& name) const {
    // Looks beside the application only, unlike loadConfiguration, which also searches the user's
    // folder.
    return File_Util::PathCombine(ProcessPaths::applicationDirectory(), name);
}

std::string ConfigurationService::getPlatform() {
    return Platform::NAME;
}

std::string ConfigurationService::modulePath() const {
    // The override is tested first, so this works with no configuration loaded; with neither, the
    // result is "".
    return _modulePathOverride.empty() ? get("mod_path", getPlatform()) : _modulePathOverride;
}
