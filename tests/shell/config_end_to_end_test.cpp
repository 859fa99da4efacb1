// The application configuration file and the rules file, end to end through the real binary.
// The configuration is read from the directory of the running executable, so each test runs its
// own copy of the binary with the configuration files put beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/configuration_service.h"
#include "run_knurl.h"

namespace {

namespace fs = std::filesystem;

// With "/" between its folders, as knurl writes a path on every system.
const std::string FIXTURES = fs::canonical(KNURL_TEST_DIR "/fixtures/config_e2e").generic_string();
const std::string MOD_TREE = FIXTURES + "/mod";
const std::string RULES_PROJECT = FIXTURES + "/rules_project";
const std::string PLATFORM = ConfigurationService::getPlatform();

// brl.linkedlist: its main file first (clean), then the file it includes; stray.bmx beside them
// is named by no Include and so never inspected.
// The listing names the file by its path from the launch directory, or in full when it lies
// elsewhere.
std::string moduleListing(const std::string& nodePath) {
    return "Inspecting 2 files\n"
           ".C\n"
           "\n"
           "Offenses:\n"
           "\n" +
           nodePath +
           ":1:6: C: Type name `Node` should start with T\n"
           "Type Node\n"
           "     ^^^^\n"
           "\n"
           "2 files inspected, 1 offense detected\n";
}
const std::string MODULE_LISTING = moduleListing(MOD_TREE + "/brl.mod/linkedlist.mod/node.bmx");

// A copy of the knurl binary alone in a scratch directory: its application directory.
struct KnurlCopy {
    ScratchDir appDir;
    std::string binary;

    KnurlCopy() {
        binary = appDir.path("knurl");
        fs::copy_file(KNURL_BINARY, binary);
    }
    KnurlRun run(const std::string& launchDir, const std::vector<std::string>& args) const {
        return runKnurlBinary(binary, launchDir, args);
    }
};

std::string iniModPath(const std::string& dir) {
    return "[mod_path]\n" + PLATFORM + " = " + dir + "\n";
}

std::string kelpModPath(const std::string& dir) {
    return "// knurl settings\n[mod_path] {\n    " + PLATFORM + " = " + dir + ";\n}\n";
}

TEST(ConfigEndToEnd, ModuleDirectoryFromTheConfigurationFile) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;  // beside the binary
    };
    const std::vector<Case> cases = {
        {"knurl.ini", {{"knurl.ini", iniModPath(MOD_TREE)}}},
        {"knurl.kelp", {{"knurl.kelp", kelpModPath(MOD_TREE)}}},
        // The kelp file wins; the INI file, which names no directory, is never read.
        {"both", {{"knurl.kelp", kelpModPath(MOD_TREE)}, {"knurl.ini", iniModPath("/no/such")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KnurlCopy knurl;
        for (const auto& [fileName, text] : c.files)
            knurl.appDir.file(fileName, text);
        ScratchDir launch;
        KnurlRun run = knurl.run(launch.root(), {"--nologo", "brl.linkedlist"});
        EXPECT_EQ(run.out, MODULE_LISTING);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 0);
    }
}

// An installed knurl lies where no user may write: the user's configuration folder is searched
// after the directory of the executable.
TEST(ConfigEndToEnd, ModuleDirectoryFromTheUserConfigurationFolder) {
    struct Case {
        const char* name;
        bool throughHome;  // XDG_CONFIG_HOME unset: the folder is $HOME/.config
        std::vector<std::pair<std::string, std::string>> files;  // below the user's folder
        std::string besideBinary;                                // knurl.ini beside the binary
    };
    const std::vector<Case> cases = {
        {"$XDG_CONFIG_HOME/knurl/knurl.ini",
         false,
         {{"knurl/knurl.ini", iniModPath(MOD_TREE)}},
         ""},
        {"~/.config/knurl/knurl.kelp",
         true,
         {{".config/knurl/knurl.kelp", kelpModPath(MOD_TREE)}},
         ""},
        // The file beside the executable comes first; the user's is never read.
        {"beside the binary and in the user folder",
         false,
         {{"knurl/knurl.ini", iniModPath("/no/such")}},
         iniModPath(MOD_TREE)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KnurlCopy knurl;
        if (!c.besideBinary.empty()) knurl.appDir.file("knurl.ini", c.besideBinary);
        ScratchDir user;
        for (const auto& [fileName, text] : c.files)
            user.file(fileName, text);
        EnvironmentGuard xdg("XDG_CONFIG_HOME", c.throughHome ? nullptr : user.root().c_str());
        EnvironmentGuard home("HOME", c.throughHome ? user.root().c_str() : "/nonexistent");
        ScratchDir launch;
        KnurlRun run = knurl.run(launch.root(), {"--nologo", "brl.linkedlist"});
        EXPECT_EQ(run.out, MODULE_LISTING);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 0);
    }
}

// Nothing names a module directory: the error says where knurl looked and how to give one.
TEST(ConfigEndToEnd, MissingModuleDirectoryNamesThePlacesLookedIn) {
    KnurlCopy knurl;
    ScratchDir user, launch;
    const std::string hint =
        "; give the module directory with -m DIR, or a configuration file "
        "with -c FILE\n";
    const std::string error =
        "Configuration Error: Cannot scan module - mod_path is not set for this platform: no "
        "knurl.kelp or knurl.ini in " +
        knurl.appDir.root();
    {
        EnvironmentGuard xdg("XDG_CONFIG_HOME", user.root().c_str());
        const KnurlRun run = knurl.run(launch.root(), {"--nologo", "brl.linkedlist"});
        EXPECT_EQ(run.out, error + " or " + user.root() + "/knurl" + hint);
        EXPECT_EQ(run.status, 2);
    }
    EnvironmentGuard xdg("XDG_CONFIG_HOME", nullptr);
    EnvironmentGuard home("HOME", nullptr);
    const KnurlRun run = knurl.run(launch.root(), {"--silent", "brl.linkedlist"});
    EXPECT_EQ(run.err, error + hint);
    EXPECT_EQ(run.status, 2);
}

TEST(ConfigEndToEnd, ModPathOptionNeedsNoConfigurationFile) {
    KnurlCopy knurl;
    ScratchDir launch;
    KnurlRun absolute =
        knurl.run(launch.root(), {"--nologo", "--mod-path=" + MOD_TREE, "brl.linkedlist"});
    EXPECT_EQ(absolute.out, MODULE_LISTING);
    EXPECT_EQ(absolute.status, 0);

    // A relative directory is taken against the directory knurl was started from.
    KnurlRun relative = knurl.run(FIXTURES, {"--nologo", "--mod-path=mod", "brl.linkedlist"});
    EXPECT_EQ(relative.out, moduleListing("mod/brl.mod/linkedlist.mod/node.bmx"));
    EXPECT_EQ(relative.status, 0);

    KnurlRun missing =
        knurl.run(launch.root(), {"--nologo", "--mod-path=nowhere", "brl.linkedlist"});
    EXPECT_EQ(missing.out,
              "Configuration Error: mod_path:" + PLATFORM + " - Invalid module path \"nowhere\"\n");
    EXPECT_EQ(missing.status, 2) << "a broken configuration must not pass";
}

TEST(ConfigEndToEnd, ModPathOptionReplacesTheConfiguredDirectory) {
    struct Case {
        const char* name;
        std::string ini;
    };
    const std::vector<Case> cases = {
        {"configured directory missing", iniModPath("/no/such/dir")},
        {"no mod_path section", "[other]\nkey = value\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KnurlCopy knurl;
        knurl.appDir.file("knurl.ini", c.ini);
        ScratchDir launch;
        KnurlRun run =
            knurl.run(launch.root(), {"--nologo", "--mod-path=" + MOD_TREE, "brl.linkedlist"});
        EXPECT_EQ(run.out, MODULE_LISTING);
        EXPECT_EQ(run.status, 0);
    }
}

// A configuration that fails validation is the only output, before the header; the status
// stays 0.
TEST(ConfigEndToEnd, UnusableConfigurationIsTheOnlyOutput) {
    const std::string missingSection =
        "Configuration Error: Configuration is missing `mod_path` configuration section\n";
    const std::string invalidPrefix =
        "Configuration Error: mod_path:" + PLATFORM + " - Invalid module path \"";
    const std::string otherPlatform = PLATFORM == "win32" ? "linux" : "win32";
    struct Case {
        std::string fileName;
        std::string text;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"knurl.ini", "[other]\nkey = value\n", missingSection},
        {"knurl.ini", "", missingSection},
        {"knurl.ini", "[MOD_PATH]\n" + PLATFORM + " = " + MOD_TREE + "\n", missingSection},
        {"knurl.kelp", "[other] { key = value; }\n", missingSection},
        {"knurl.ini", "[mod_path]\n" + otherPlatform + " = " + MOD_TREE + "\n",
         invalidPrefix + "\"\n"},
        {"knurl.ini", iniModPath("/no/such/dir"), invalidPrefix + "/no/such/dir\"\n"},
        {"knurl.kelp", kelpModPath("/no/such/dir"), invalidPrefix + "/no/such/dir\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName + ": " + c.text);
        KnurlCopy knurl;
        knurl.appDir.file(c.fileName, c.text);
        ScratchDir launch;
        launch.file("a.bmx", "Local a:Int = 1\n");
        KnurlRun run = knurl.run(launch.root(), {"a.bmx"});  // no --nologo: still no header
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 2);
    }
}

TEST(ConfigEndToEnd, MissingConfigOptionFileEndsTheRun) {
    KnurlCopy knurl;
    ScratchDir launch;
    launch.file("a.bmx", "Local a:Int = 1\n");
    KnurlRun run = knurl.run(launch.root(), {"--config=missing.ini", "a.bmx"});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Invalid command line option: Configuration file \"missing.ini\" not found");
    EXPECT_EQ(run.status, 255);
}

// The --config path is opened as given, and a relative one resolves against the application
// directory (the working directory during the run), not the launch directory.
TEST(ConfigEndToEnd, RelativeConfigOptionIsBesideTheExecutable) {
    KnurlCopy knurl;
    knurl.appDir.file("team.ini", iniModPath(MOD_TREE));
    ScratchDir launch;
    launch.file("mine.ini", iniModPath(MOD_TREE));
    KnurlRun besideBinary =
        knurl.run(launch.root(), {"--nologo", "--config=team.ini", "brl.linkedlist"});
    EXPECT_EQ(besideBinary.out, MODULE_LISTING);
    EXPECT_EQ(besideBinary.status, 0);

    KnurlRun inLaunchDir =
        knurl.run(launch.root(), {"--nologo", "--config=mine.ini", "brl.linkedlist"});
    EXPECT_EQ(inLaunchDir.err,
              "Invalid command line option: Configuration file \"mine.ini\" not found");
    EXPECT_EQ(inLaunchDir.status, 255);

    const std::string absolute = launch.path("mine.ini");
    KnurlRun named =
        knurl.run(launch.root(), {"--nologo", "--config=" + absolute, "brl.linkedlist"});
    EXPECT_EQ(named.out, MODULE_LISTING);
}

TEST(ConfigEndToEnd, ConfigurationInTheLaunchDirectoryIsNotRead) {
    KnurlCopy knurl;
    ScratchDir launch;
    // Would end the run with a configuration error if it were read.
    launch.file("knurl.ini", "[other]\nkey = value\n");
    launch.file("knurl.kelp", "[other] { key = value; }\n");
    launch.file("a.bmx", "Local a:Int = 1\n");
    KnurlRun run = knurl.run(launch.root(), {"--nologo", "a.bmx"});
    EXPECT_EQ(run.out, "Inspecting 1 file\n.\n\n1 file inspected\n");
    EXPECT_EQ(run.status, 0);
}

TEST(ConfigEndToEnd, KelpReadPastTheEndIsAnUncaughtError) {
    KnurlCopy knurl;
    // A "[" as the very last byte: the kelp reader runs out of input inside a group header.
    knurl.appDir.file("knurl.kelp", kelpModPath(MOD_TREE) + "[");
    ScratchDir launch;
    KnurlRun run = knurl.run(launch.root(), {"--nologo", "brl.linkedlist"});
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err, "");
    EXPECT_EQ(run.status, 255);
}

// The project's rules file limits lines to 80 and switches the type-name rule off.
TEST(RulesFileEndToEnd, ProjectRulesFileAppliesWithAndWithoutArguments) {
    KnurlCopy knurl;
    const std::vector<std::vector<std::string>> invocations = {
        {"--nologo", "."},
        {"--nologo"},
        {"--nologo", "main.bmx"},
    };
    for (const auto& args : invocations) {
        SCOPED_TRACE(args.back());
        KnurlRun run = knurl.run(RULES_PROJECT, args);
        EXPECT_NE(run.out.find("main.bmx:3:"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("Line is too long. [100/80]"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("should start with T"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("1 file inspected, 1 offense detected\n"), std::string::npos)
            << run.out;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 0);
    }
}

TEST(RulesFileEndToEnd, WithoutTheRulesFileTheDefaultsApply) {
    KnurlCopy knurl;
    ScratchDir project;
    fs::copy_file(RULES_PROJECT + "/main.bmx", project.path("main.bmx"));
    KnurlRun run = knurl.run(project.root(), {"--nologo", "."});
    EXPECT_NE(run.out.find("Type name `Foo` should start with T"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Line is too long"), std::string::npos) << run.out;
    EXPECT_EQ(run.status, 0);
}

// With positional arguments the rules file is the one in the directory knurl was started from,
// not one beside the named sources.
TEST(RulesFileEndToEnd, WithArgumentsTheRulesFileComesFromTheLaunchDirectory) {
    KnurlCopy knurl;
    ScratchDir launch;
    launch.file("knurl_rules.ini", "[style/type_name_prefix]\nenabled = false\n");
    fs::copy_file(RULES_PROJECT + "/main.bmx", launch.path("main.bmx"));
    KnurlRun fromParent = knurl.run(FIXTURES, {"--nologo", "rules_project"});
    EXPECT_NE(fromParent.out.find("should start with T"), std::string::npos) << fromParent.out;
    EXPECT_EQ(fromParent.out.find("Line is too long"), std::string::npos) << fromParent.out;

    KnurlRun elsewhere = knurl.run(launch.root(), {"--nologo", RULES_PROJECT});
    EXPECT_EQ(elsewhere.out.find("should start with T"), std::string::npos) << elsewhere.out;
    EXPECT_EQ(elsewhere.out.find("Line is too long"), std::string::npos) << elsewhere.out;
    EXPECT_NE(elsewhere.out.find("1 file inspected\n"), std::string::npos) << elsewhere.out;
}

TEST(RulesFileEndToEnd, SwitchingOffAnUnknownRuleEndsTheRun) {
    KnurlCopy knurl;
    ScratchDir project;
    project.file("main.bmx", "Local a:Int = 1\n");
    project.file("knurl_rules.ini", "[style/no_such]\nenabled = false\n");
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"--nologo", "."}, {"--nologo"}}) {
        SCOPED_TRACE(args.back());
        KnurlRun run = knurl.run(project.root(), args);
        EXPECT_EQ(run.out, "");
        // One line that names the file, the section and the rules there are.
        EXPECT_EQ(run.err, project.path("knurl_rules.ini") +
                               ": [style/no_such] switches off a rule that does not exist; the "
                               "rules are: lint/empty_else, "
                               "lint/handle_exceptions, metrics/line_length, "
                               "metrics/method_length, metrics/trailing_whitespace, "
                               "metrics/type_function_count, metrics/type_methods_count, "
                               "style/string_exceptions, style/type_name_prefix, "
                               "style/field_name_prefix, style/private_field_name_case_prefix, "
                               "style/space_after_comma, style/space_around_operator, "
                               "style/type_method_name_case, style/uppercase_constants, "
                               "lint/self_assignment, lint/unreachable_code, "
                               "lint/missing_return, lint/self_comparison, lint/not_precedence, "
                               "lint/duplicate_case, lint/duplicate_condition, "
                               "lint/unused_local, lint/unused_private, lint/undefined_name, "
                               "lint/missing_return_path, lint/shadowed_field, "
                               "lint/unused_parameter\n");
        EXPECT_EQ(run.status, 2);
    }
}

}  // namespace
