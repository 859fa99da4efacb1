/*
 * Checks how the configuration service finds, loads, validates and drops its configuration. A test
 * sets up the directories, and where needed a named file or a module path override, before it
 * calls initialiseService, which does the loading. Validation is a separate later step that
 * reports a missing section or a bad module directory by exception. The application and launch
 * directories and the environment are process-wide state, so the fixture and the loops point them
 * at scratch directories. Most tables build a new service for each case, so nothing loaded earlier
 * can leak into the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "config/configuration_service.h"
#include "config_test_support.h"
#include "core/errors.h"
#include "core/process_paths.h"
#include "kelp/kelp_file_exception.h"

namespace {

// A service whose application and launch directories and user configuration folder
// (XDG_CONFIG_HOME) are fresh scratch directories; the process-wide values are put back
// afterwards.
class ConfigurationServiceTest : public ::testing::Test {
  protected:
    // The old values must be read before they are replaced, since TearDown has nowhere else to get
    // them from.
    void SetUp() override {
        _savedApplication = ProcessPaths::applicationDirectory();
        _savedLaunch = ProcessPaths::launchDirectory();
        ProcessPaths::setApplicationDirectory(app.root());
        ProcessPaths::setLaunchDirectory(launch.root());
    }
    void TearDown() override {
        ProcessPaths::setApplicationDirectory(_savedApplication);
        ProcessPaths::setLaunchDirectory(_savedLaunch);
    }

    // The text of the ApplicationConfigurationException that validation raises; "" when it
    // passes.
    static std::string validationError(const ConfigurationService& service) {
        // Turning the exception into text lets a table hold the expected error as a plain string.
        // An exception of another type is not caught here and fails the test.
        try {
            service.validateConfiguration();
        } catch (const ApplicationConfigurationException& e) {
            return e.toString();
        }
        return "";
    }

    static std::string iniModPath(const std::string& key, const std::string& dir) {
        return "[mod_path]\n" + key + " = " + dir + "\n";
    }

    ScratchDir app;
    ScratchDir launch;
    ScratchDir modules;
    ScratchDir user;
    // Declared after the directory whose path it uses, because members are built in order of
    // declaration. They are destroyed in reverse, so the variable is put back before the directory
    // goes away.
    EnvironmentGuard userConfiguration{"XDG_CONFIG_HOME", user.root().c_str()};
    // Built before SetUp redirects the directories, so the tests rely on the service looking them
    // up when it is used, not when it is constructed.
    ConfigurationService service;

  private:
    std::string _savedApplication;
    std::string _savedLaunch;
};

// Configuration files hold one module directory per platform, so the tests build their keys from
// this name and run unchanged on each system.
const std::string PLATFORM = ConfigurationService::getPlatform();

TEST_F(ConfigurationServiceTest, PlatformKeyIsTheRunningPlatformsName) {
#if defined(_WIN32)
    // The names are written out in this test because the other tests take theirs from getPlatform
    // itself and would not notice a wrong one.
    EXPECT_EQ(ConfigurationService::getPlatform(), "win32");
#elif defined(__APPLE__)
    EXPECT_EQ(ConfigurationService::getPlatform(), "macos");
#else
    EXPECT_EQ(ConfigurationService::getPlatform(), "linux");
#endif
}

TEST_F(ConfigurationServiceTest, NothingLoadedAnswersEmptyTexts) {
    EXPECT_FALSE(service.hasConfiguration());
    EXPECT_EQ(service.get("mod_path", PLATFORM), "");
    // Asking before anything is loaded, even with empty names, gives an empty text rather than an
    // error.
    EXPECT_EQ(service.get("", ""), "");
    EXPECT_EQ(service.get("any", "thing"), "");
    EXPECT_EQ(service.modulePath(), "");

    // Starting the service with no file anywhere loads nothing and raises nothing.
    service.initialiseService();
    EXPECT_FALSE(service.hasConfiguration());
    EXPECT_EQ(service.get("mod_path", PLATFORM), "");
}

TEST_F(ConfigurationServiceTest, ConfigurationFilePathIsBesideTheExecutable) {
    EXPECT_EQ(service.configurationFilePath("knurl.ini"), app.root() + "/knurl.ini");
    EXPECT_FALSE(service.configurationFileExists("knurl.ini"));
    // An empty file is enough to count as existing; its content plays no part in this question.
    app.file("knurl.ini", "");
    EXPECT_TRUE(service.configurationFileExists("knurl.ini"));
    std::filesystem::create_directory(app.path("knurl.kelp"));
    EXPECT_FALSE(service.configurationFileExists("knurl.kelp"));  // a directory is no file
}

// Which file is found when none is named: knurl.kelp, else knurl.ini, only beside the
// executable. Each file names its own module directory so the one read can be told apart.
TEST_F(ConfigurationServiceTest, FindsKelpBeforeIniBesideTheExecutableThenInTheUserFolder) {
    // The folders: beside the executable, the launch directory, $XDG_CONFIG_HOME/knurl.
    using Folders = const std::vector<const ScratchDir*>&;
    struct Case {
        const char* name;
        std::function<void(Folders)> setUp;
        bool loaded;
        std::string modPath;
    };
    // The three texts name different directories, so the value read back shows which file was
    // used.
    const std::string kelp = "[mod_path] { " + PLATFORM + " = /from/kelp; }\n";
    const std::string ini = iniModPath(PLATFORM, "/from/ini");
    const std::string userIni = iniModPath(PLATFORM, "/from/user/ini");
    // Within one folder the kelp file comes first, and a folder is finished before the next is
    // tried. That is why an INI file beside the executable beats a kelp file in the user folder.
    const std::vector<Case> cases = {
        {"both beside the executable",
         [&](Folders f) {
             f[0]->file("knurl.kelp", kelp);
             f[0]->file("knurl.ini", ini);
         },
         true, "/from/kelp"},
        {"only kelp", [&](Folders f) { f[0]->file("knurl.kelp", kelp); }, true, "/from/kelp"},
        {"only ini", [&](Folders f) { f[0]->file("knurl.ini", ini); }, true, "/from/ini"},
        {"kelp name taken by a directory",
         [&](Folders f) {
             // A directory with the right name does not end the search, which goes on to
             // knurl.ini.
             std::filesystem::create_directory(f[0]->path("knurl.kelp"));
             f[0]->file("knurl.ini", ini);
         },
         true, "/from/ini"},
        {"only in the launch directory",
         [&](Folders f) {
             // The launch directory is filled with both files to show that it is not searched at
             // all.
             f[1]->file("knurl.kelp", kelp);
             f[1]->file("knurl.ini", ini);
         },
         false, ""},
        {"both in the user folder",
         [&](Folders f) {
             f[2]->file("knurl/knurl.ini", userIni);
             f[2]->file("knurl/knurl.kelp", kelp);
         },
         true, "/from/kelp"},
        {"ini beside the executable wins over kelp in the user folder",
         [&](Folders f) {
             f[0]->file("knurl.ini", ini);
             f[2]->file("knurl/knurl.kelp", kelp);
         },
         true, "/from/ini"},
        {"only ini in the user folder", [&](Folders f) { f[2]->file("knurl/knurl.ini", userIni); },
         true, "/from/user/ini"},
        {"in the user folder itself, not in its knurl folder",
         [&](Folders f) { f[2]->file("knurl.ini", userIni); }, false, ""},
        {"nothing anywhere", [](Folders) {}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New directories for each case keep the files of one case from being found by the next.
        ScratchDir caseApp, caseLaunch, caseUser;
        ProcessPaths::setApplicationDirectory(caseApp.root());
        ProcessPaths::setLaunchDirectory(caseLaunch.root());
        // This guard covers the fixture's own value for one pass of the loop and gives it back at
        // the end of the pass.
        EnvironmentGuard xdg("XDG_CONFIG_HOME", caseUser.root().c_str());
        // The files have to be in place before the service starts, since the search happens in
        // initialiseService.
        c.setUp({&caseApp, &caseLaunch, &caseUser});
        ConfigurationService fresh;
        fresh.initialiseService();
        EXPECT_EQ(fresh.hasConfiguration(), c.loaded);
        EXPECT_EQ(fresh.get("mod_path", PLATFORM), c.modPath);
    }
}

TEST_F(ConfigurationServiceTest, MissingModulePathHintNamesThePlacesAndTheOptions) {
    EXPECT_EQ(ConfigurationService::missingModulePathHint(),
              "no knurl.kelp or knurl.ini in " + app.root() + " or " + user.root() +
                  "/knurl; give the module directory with -m DIR, or a configuration file with "
                  "-c FILE");
    // Without a user folder only the application directory is searched, and named.
    EnvironmentGuard xdg("XDG_CONFIG_HOME", nullptr);
    // HOME is cleared as well, so that no default user folder can be derived from it once
    // XDG_CONFIG_HOME is gone.
    EnvironmentGuard home("HOME", nullptr);
    EXPECT_EQ(ConfigurationService::configurationDirectories(), std::vector{app.root()});
    EXPECT_EQ(ConfigurationService::missingModulePathHint(),
              "no knurl.kelp or knurl.ini in " + app.root() +
                  "; give the module directory with -m DIR, or a configuration file with -c FILE");
}

TEST_F(ConfigurationServiceTest, MissingConfigOptionFileIsACommandLineError) {
    const std::string missing = app.path("missing.ini");
    // Setting the path is accepted without complaint; the missing file is reported only when the
    // configuration is loaded.
    service.setConfigurationFilePath(missing);
    try {
        service.loadConfiguration();
        // Reached only if nothing was thrown. Without it the test would pass silently when the
        // error is missing.
        FAIL() << "no error for a missing --config file";
    } catch (const CommandLineArgumentsException& e) {
        EXPECT_EQ(e.toString(),
                  "Invalid command line option: Configuration file \"" + missing + "\" not found");
    }
    // The failed load leaves the service as it was, with no configuration.
    EXPECT_FALSE(service.hasConfiguration());
}

TEST_F(ConfigurationServiceTest, ConfigOptionNamingADirectoryIsNotFound) {
    // The path exists but is a directory, so it must give the same "not found" message as a
    // missing file. Here the error also has to pass through initialiseService.
    service.setConfigurationFilePath(modules.root());
    try {
        service.initialiseService();
        FAIL() << "no error for a --config directory";
    } catch (const CommandLineArgumentsException& e) {
        EXPECT_EQ(e.toString(), "Invalid command line option: Configuration file \"" +
                                    modules.root() + "\" not found");
    }
}

TEST_F(ConfigurationServiceTest, ConfigOptionFileWinsOverTheDefaultFiles) {
    // A kelp file beside the executable is the first choice of the normal search, so reading the
    // other value proves that the named file replaces the search.
    app.file("knurl.kelp", "[mod_path] { " + PLATFORM + " = /from/default; }\n");
    const std::string named = launch.file("mine.ini", iniModPath(PLATFORM, "/from/named"));
    service.setConfigurationFilePath(named);
    service.initialiseService();
    EXPECT_EQ(service.get("mod_path", PLATFORM), "/from/named");
}

// The reader follows the lower-cased extension of the --config path; other extensions load
// nothing and raise nothing.
TEST_F(ConfigurationServiceTest, ConfigOptionReaderFollowsTheExtension) {
    const std::string kelp = "[mod_path] { " + PLATFORM + " = /k; }\n";
    const std::string ini = iniModPath(PLATFORM, "/i");
    struct Case {
        std::string fileName;
        std::string content;
        bool loaded;
        std::string modPath;
    };
    // Only the part after the last dot counts: "settings.kelp.bak" has the extension "bak" and
    // loads nothing. None of these files bears a default name, so the normal search cannot supply
    // a value by accident.
    const std::vector<Case> cases = {
        {"settings.KELP", kelp, true, "/k"},
        {"settings.Kelp", kelp, true, "/k"},
        {"settings.INI", ini, true, "/i"},
        // Read as kelp, an INI text yields no mod_path group: a configuration without the key.
        {"ini_text.kelp", ini, true, ""},
        {"settings.txt", ini, false, ""},
        {"settings.kelp.bak", kelp, false, ""},
        {"settings", ini, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        ConfigurationService fresh;
        fresh.setConfigurationFilePath(app.file(c.fileName, c.content));
        // The file exists in every case, so a path with an unknown extension passes the existence
        // test and is then left unread without an error.
        EXPECT_NO_THROW(fresh.initialiseService());
        EXPECT_EQ(fresh.hasConfiguration(), c.loaded);
        EXPECT_EQ(fresh.get("mod_path", PLATFORM), c.modPath);
    }
}

// A --config path written with back slashes passes the existence test (which reads them as
// "/"), so both readers must open the file the same way.
TEST_F(ConfigurationServiceTest, ConfigOptionPathWithBackSlashesIsReadByBothReaders) {
    // The two values differ, so the final check also shows that each file went to the reader for
    // its extension.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"sub/settings.kelp", "[mod_path] { " + PLATFORM + " = /k; }\n"},
        {"sub/settings.ini", iniModPath(PLATFORM, "/i")},
    };
    std::filesystem::create_directory(app.path("sub"));
    for (const auto& [name, content] : files) {
        SCOPED_TRACE(name);
        app.file(name, content);
        std::string backSlashed = app.path(name);
        // All the separators are replaced, those of the scratch directory included, so the whole
        // path has to be understood in this form.
        std::replace(backSlashed.begin(), backSlashed.end(), '/', '\\');
        ConfigurationService fresh;
        fresh.setConfigurationFilePath(backSlashed);
        // An assertion that stops the test is used because the value below means nothing if the
        // load failed.
        ASSERT_NO_THROW(fresh.initialiseService());
        EXPECT_EQ(fresh.get("mod_path", PLATFORM), name.ends_with("kelp") ? "/k" : "/i");
    }
}

TEST_F(ConfigurationServiceTest, OtherSectionsAreKeptAndMatchedExactly) {
    app.file("knurl.ini", "[mod_path]\n" + PLATFORM + " = /m\n[extra]\nname = value\n");
    service.initialiseService();
    EXPECT_EQ(service.get("extra", "name"), "value");
    EXPECT_EQ(service.get("Extra", "name"), "");
    EXPECT_EQ(service.get("extra", "NAME"), "");
    // A known section with an unknown key gives the same empty text as an unknown section.
    EXPECT_EQ(service.get("mod_path", "nothere"), "");
}

TEST_F(ConfigurationServiceTest, ValidationOfTheModuleDirectory) {
    const std::string dir = modules.root();
    const std::string aFile = modules.file("plain.txt", "x");
    const std::string nowhere = modules.path("nowhere");
    const std::string missing = "Configuration is missing `mod_path` configuration section";
    // The text stops after the opening quote; each case adds the path and the closing quote. An
    // empty value therefore ends in two quotes with nothing between them.
    const std::string invalid = "mod_path:" + PLATFORM + " - Invalid module path \"";
    // Picks a name that is sure to differ from the running platform, so the section exists but
    // lacks the key that counts.
    const std::string otherPlatform = PLATFORM == "win32" ? "linux" : "win32";
    struct Case {
        std::string fileName;
        std::string content;
        std::string error;
    };
    // Validation has two stages: first the section must exist, then the running platform's
    // directory must be valid. An INI header with no keys fails the first stage, because loading
    // drops empty sections. A section with only another platform's key passes it and fails the
    // second with an empty path.
    const std::vector<Case> cases = {
        {"knurl.ini", iniModPath(PLATFORM, dir), ""},
        {"knurl.kelp", "[mod_path] {\n  " + PLATFORM + " = " + dir + ";\n}\n", ""},
        {"knurl.ini", "", missing},
        {"knurl.ini", "[other]\n" + PLATFORM + " = " + dir + "\n", missing},
        // Section names are matched exactly.
        {"knurl.ini", "[MOD_PATH]\n" + PLATFORM + " = " + dir + "\n", missing},
        {"knurl.ini", "[mod_path]\n", missing},
        {"knurl.kelp", "not a kelp document at all", missing},
        {"knurl.kelp", "[MOD_PATH] { " + PLATFORM + " = " + dir + "; }", missing},
        // Only the running platform's key counts.
        {"knurl.ini", iniModPath(otherPlatform, dir), invalid + "\""},
        {"knurl.ini", iniModPath(PLATFORM, ""), invalid + "\""},
        {"knurl.ini", iniModPath(PLATFORM, nowhere), invalid + nowhere + "\""},
        {"knurl.ini", iniModPath(PLATFORM, aFile), invalid + aFile + "\""},
        {"knurl.kelp", "[mod_path] { " + PLATFORM + " = " + nowhere + "; }",
         invalid + nowhere + "\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName + ": " + c.content);
        ScratchDir caseApp;
        ProcessPaths::setApplicationDirectory(caseApp.root());
        caseApp.file(c.fileName, c.content);
        ConfigurationService fresh;
        fresh.initialiseService();
        // Even an empty or unreadable text counts as a loaded configuration. Checking this first
        // makes sure that the error comes from the content and not from a file that was never
        // found.
        ASSERT_TRUE(fresh.hasConfiguration());
        EXPECT_EQ(validationError(fresh), c.error);
    }
}

TEST_F(ConfigurationServiceTest, InvalidModulePathNamesSectionAndKey) {
    app.file("knurl.ini", iniModPath(PLATFORM, "/no/such/mod"));
    service.initialiseService();
    try {
        service.validateConfiguration();
        FAIL() << "no error for a module path that does not exist";
    } catch (const ApplicationConfigurationException& e) {
        EXPECT_EQ(e.toString(), "mod_path:" + PLATFORM + " - Invalid module path \"/no/such/mod\"");
    }
}

TEST_F(ConfigurationServiceTest, UnloadDropsTheConfiguration) {
    app.file("knurl.ini", iniModPath(PLATFORM, modules.root()));
    service.initialiseService();
    ASSERT_TRUE(service.hasConfiguration());
    // The value is read once before unloading, so the empty answer afterwards is known to come
    // from the unload.
    EXPECT_EQ(service.get("mod_path", PLATFORM), modules.root());
    service.unloadService();
    EXPECT_FALSE(service.hasConfiguration());
    EXPECT_EQ(service.get("mod_path", PLATFORM), "");
}

TEST_F(ConfigurationServiceTest, ModulePathOverrideReplacesTheConfiguredDirectory) {
    ScratchDir configured;
    const std::string nowhere = modules.path("nowhere");
    const std::string invalidNowhere =
        "mod_path:" + PLATFORM + " - Invalid module path \"" + nowhere + "\"";
    struct Case {
        const char* name;
        std::string iniText;  // "" for no configuration file
        // "override" is special to C++ only after a member function's declarator, so it can serve
        // as a field name here.
        std::string override;
        std::string error;
        std::string modulePath;
    };
    // The override is used as soon as it is not empty, and validation then looks at it alone. A
    // valid one makes the mod_path section unnecessary; an invalid one is reported even when the
    // configured directory would have passed. An empty override means none was given.
    const std::vector<Case> cases = {
        {"valid override, no configuration", "", modules.root(), "", modules.root()},
        {"valid override, configuration without mod_path", "[other]\nk = v\n", modules.root(), "",
         modules.root()},
        {"valid override beats a configured directory", iniModPath(PLATFORM, configured.root()),
         modules.root(), "", modules.root()},
        {"invalid override, no configuration", "", nowhere, invalidNowhere, nowhere},
        {"invalid override beats a valid configured directory",
         iniModPath(PLATFORM, configured.root()), nowhere, invalidNowhere, nowhere},
        {"override naming a file", "", modules.file("f.txt", ""),
         "mod_path:" + PLATFORM + " - Invalid module path \"" + modules.path("f.txt") + "\"",
         modules.path("f.txt")},
        {"no override: the configured directory", iniModPath(PLATFORM, configured.root()), "", "",
         configured.root()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir caseApp;
        ProcessPaths::setApplicationDirectory(caseApp.root());
        // No file is written for an empty text, so these cases validate a service that has no
        // configuration at all.
        if (!c.iniText.empty()) caseApp.file("knurl.ini", c.iniText);
        ConfigurationService fresh;
        fresh.setModulePathOverride(c.override);
        fresh.initialiseService();
        EXPECT_EQ(validationError(fresh), c.error);
        // modulePath returns the chosen directory whether or not it is valid; judging it is left
        // to validation.
        EXPECT_EQ(fresh.modulePath(), c.modulePath);
    }
}

TEST_F(ConfigurationServiceTest, KelpReadErrorPassesThroughTheLoad) {
    // A "[" as the very last byte makes the kelp reader read past the end of the input.
    app.file("knurl.kelp", "[mod_path] { " + PLATFORM + " = /m; }\n[");
    // The reader's own exception type reaches the caller; it is not turned into a configuration
    // error or swallowed as "nothing loaded".
    EXPECT_THROW(service.initialiseService(), KelpFileException);
}

}  // namespace
