#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/file_config.h"
#include "config/kelp_config_serializer.h"
#include "config_test_support.h"
#include "kelp/kelp_file_exception.h"

namespace {

using Names = std::vector<std::string>;

class KelpConfigSerializerTest : public ::testing::Test {
  protected:
    // The Config that a kelp document with this text loads into.
    Config load(const std::string& text) {
        Config config;
        EXPECT_TRUE(KelpConfigSerializer::Load(config, dir.file("doc.kelp", text)));
        return config;
    }
    ScratchDir dir;
};

TEST_F(KelpConfigSerializerTest, ModPathGroupBecomesTheModPathSection) {
    const Config config = load(
        "// tool settings\n"
        "[mod_path] {\n"
        "    win32 = C:/tools/mod;\n"
        "    linux = /usr/share/blitzmax/mod;\n"
        "}\n");
    EXPECT_EQ(config.getSections(), Names{"mod_path"});
    EXPECT_EQ(config.getKey("mod_path", "win32", ""), "C:/tools/mod");
    EXPECT_EQ(config.getKey("mod_path", "linux", ""), "/usr/share/blitzmax/mod");
    EXPECT_EQ(config.getSectionKeys("mod_path"), (Names{"linux", "win32"}));
}

// The document of the kelp format's own worked example: meta header, array field, child group
// and child field, two array groups with one identifier.
TEST_F(KelpConfigSerializerTest, OnlyTopLevelGroupsAndTheirDirectFieldsBecomeConfiguration) {
    const Config config = load(
        "// tool settings\n"
        "[mod_path] {\n"
        "win32 = C:/tools/mod;\n"
        "}\n"
        "[n:general, type:settings] {\n"
        "exclude* = \"tests/*\";\n"
        "exclude* = build;\n"
        "retries = 3;\n"
        "[window] {\n"
        "width = 640;\n"
        "}\n"
        "window:height = 480;\n"
        "}\n"
        "/* array groups */\n"
        "[plugin*] { path = a.dll; }\n"
        "[plugin*] { path = b.dll; }\n");
    // The child group "window" adds no section; the meta header's "n" names the section.
    EXPECT_EQ(config.getSections(), (Names{"general", "mod_path", "plugin"}));
    EXPECT_EQ(config.getSectionKeys("general"), (Names{"exclude", "retries"}));
    EXPECT_EQ(config.getKey("general", "retries", "?"), "3");
    // An array field is no text: its key is there with the empty value.
    EXPECT_EQ(config.getKey("general", "exclude", "?"), "");
    EXPECT_EQ(config.getKey("general", "width", "?"), "?");
    EXPECT_EQ(config.getKey("general", "height", "?"), "?");
    EXPECT_EQ(config.getSectionKeys("window"), std::nullopt);
    // Groups with the same identifier merge, the later value winning.
    EXPECT_EQ(config.getKey("plugin", "path", ""), "b.dll");
}

TEST_F(KelpConfigSerializerTest, SameIdentifierGroupsMergeLaterFieldsWinning) {
    const Config config = load(
        "[mod_path] { win32 = C:/first; linux = /first; }\n"
        "[other] { a = 1; }\n"
        "[mod_path] { linux = /second; macos = /mac; }\n");
    EXPECT_EQ(config.getSectionKeys("mod_path"), (Names{"linux", "macos", "win32"}));
    EXPECT_EQ(config.getKey("mod_path", "win32", ""), "C:/first");
    EXPECT_EQ(config.getKey("mod_path", "linux", ""), "/second");
    EXPECT_EQ(config.getKey("mod_path", "macos", ""), "/mac");
    EXPECT_EQ(config.getKey("other", "a", ""), "1");
}

TEST_F(KelpConfigSerializerTest, ArrayFieldYieldsTheEmptyText) {
    const Config config = load("[mod_path] { linux* = /a; linux* = /b; win32 = C:/m; }\n");
    EXPECT_EQ(config.getSectionKeys("mod_path"), (Names{"linux", "win32"}));
    EXPECT_EQ(config.getKey("mod_path", "linux", "?"), "");
    EXPECT_EQ(config.getKey("mod_path", "win32", "?"), "C:/m");
}

TEST_F(KelpConfigSerializerTest, ChildGroupAddsNoSection) {
    // A group holding nothing but a child group makes no section either: sections exist only
    // with keys.
    const Config config = load(
        "[outer] { [mod_path] { linux = /nested; } }\n"
        "[top] { inner:linux = /child; }\n");
    EXPECT_EQ(config.getSections(), Names{});
}

TEST_F(KelpConfigSerializerTest, LoadAddsToWhatTheConfigAlreadyHolds) {
    Config config;
    config.setKey("mod_path", "linux", "/before");
    config.setKey("kept", "k", "v");
    ASSERT_TRUE(
        KelpConfigSerializer::Load(config, dir.file("a.kelp", "[mod_path] { linux = /after; }")));
    EXPECT_EQ(config.getKey("mod_path", "linux", ""), "/after");
    EXPECT_EQ(config.getKey("kept", "k", ""), "v");
}

TEST_F(KelpConfigSerializerTest, UnopenableFileLoadsNothing) {
    Config config;
    config.setKey("kept", "k", "v");
    EXPECT_FALSE(KelpConfigSerializer::Load(config, dir.path("missing.kelp")));
    EXPECT_EQ(config.getSections(), Names{"kept"});

    // An empty document opens fine and simply holds no groups.
    Config empty;
    EXPECT_TRUE(KelpConfigSerializer::Load(empty, dir.file("empty.kelp", "")));
    EXPECT_EQ(empty.getSections(), Names{});
}

TEST_F(KelpConfigSerializerTest, ReadPastTheEndReachesTheCaller) {
    Config config;
    EXPECT_THROW(KelpConfigSerializer::Load(config, dir.file("bad.kelp", "[a] { b = 1; }\n[")),
                 KelpFileException);
}

TEST(KelpConfigSerializer, CanLoadLooksAtTheExtensionOnly) {
    const KelpConfigSerializer serializer;
    struct Case {
        const char* path;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"x.kelp", true},     {"x.KELP", true},
        {"dir/x.Kelp", true}, {"/no/such/dir/x.kelp", true},
        {"x.ini", false},     {"x.kelp.ini", false},
        {"x.kelpx", false},   {"kelp", false},
        {"x.kel", false},     {"x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(serializer.canLoad(c.path), c.expected) << c.path;
}

TEST(KelpConfigSerializer, SaveWritesNothing) {
    ScratchDir dir;
    Config config;
    config.setKey("mod_path", "linux", "/m");
    KelpConfigSerializer::Save(config, dir.path("out.kelp"));
    EXPECT_FALSE(std::filesystem::exists(dir.path("out.kelp")));
}

// File_Config asks the INI serializer first, which takes every file whose first line starts
// with "[", "#" or ";"; a kelp file that opens with a "//" comment reaches the kelp serializer.
TEST(KelpConfigSerializer, FileConfigReadsCommentLedKelpFilesWithTheKelpSerializer) {
    registerConfigTestBaseTypes();
    ScratchDir dir;
    const std::unique_ptr<Config> config = File_Config::Load(
        dir.file("app.KELP", "// application settings\n[mod_path] { linux = /m; }\n"));
    ASSERT_TRUE(config);
    EXPECT_EQ(config->getKey("mod_path", "linux", ""), "/m");
}

}  // namespace
