/*
 * Checks the in-memory configuration, which maps section and key names to text, and the way files
 * are read into it and written from it. The INI serializer is tested directly, through both its
 * static and its instance functions. File_Config is tested as the chooser: it asks each registered
 * serializer whether it can load a path and uses the first that agrees. The file tests share a
 * fixture that registers the serializer types before the first of them runs.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/file_config.h"
#include "config/file_config_serializer.h"
#include "config/ini_config_serializer.h"
#include "config_test_support.h"

namespace {

using Names = std::vector<std::string>;

// Accepts any file ending in ".zz" and reads it as one fixed key; registered after the real
// serializers, so it shows the order in which File_Config asks them.
class ZzTestSerializer : public File_ConfigSerializer {
  public:
    bool canLoad(std::string_view path) const override { return path.ends_with(".zz"); }

  protected:
    bool _load(Config& config, std::string_view) const override {
        // The key does not depend on the file's content, so finding it in a result proves that
        // this serializer did the reading.
        return config.setKey("zz", "read_by", "zz");
    }
    bool _save(const Config&, std::string_view) const override { return false; }
};

// Each test gets its own scratch directory, while the type registration is shared by the whole
// process.
class ConfigFiles : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The real serializers must be registered before the test one, because the order of
        // registration is the order in which they are asked.
        registerConfigTestBaseTypes();
        // The flag outlives a single run of the suite, so repeating the tests in one process does
        // not register the type twice.
        static bool done = false;
        if (done) return;
        done = true;
        TypeRegistry::instance().add<ZzTestSerializer, File_ConfigSerializer>("ZzTestSerializer");
    }
    ScratchDir dir;
};

TEST(ConfigStore, AnswersForMissingSectionsAndKeys) {
    Config config;
    EXPECT_EQ(config.getSections(), Names{});
    // A missing section gives nullopt rather than an empty list, so callers can tell the two
    // apart.
    EXPECT_EQ(config.getSectionKeys("s"), std::nullopt);
    EXPECT_EQ(config.getKey("s", "k", "dflt"), "dflt");

    EXPECT_TRUE(config.setKey("s", "k", "v"));
    EXPECT_EQ(config.getKey("s", "k", "dflt"), "v");
    EXPECT_EQ(config.getKey("s", "other", "dflt"), "dflt");
    EXPECT_EQ(config.getKey("S", "k", "dflt"), "dflt");  // names are case-sensitive
    EXPECT_EQ(config.getSectionKeys("S"), std::nullopt);

    // Setting an existing key replaces its value; the key list below still holds one "k".
    EXPECT_TRUE(config.setKey("s", "k", "w"));
    EXPECT_EQ(config.getKey("s", "k", ""), "w");
    EXPECT_EQ(config.getSectionKeys("s"), Names{"k"});
}

TEST(ConfigStore, SectionsAndKeysComeBackInByteOrder) {
    Config config;
    // Byte order puts "A" (0x41) before "_" (0x5F), then "a" (0x61), with 0xE9 last. The last
    // place shows that bytes are compared as unsigned values.
    for (const char* key : {"b", "A", "a", "_", "\xE9"})
        config.setKey("s", key, "1");
    for (const char* section : {"mod_path", "MOD_PATH", "Mod_path", "\xC0"})
        config.setKey(section, "k", "1");
    EXPECT_EQ(config.getSectionKeys("s"), (Names{"A", "_", "a", "b", "\xE9"}));
    EXPECT_EQ(config.getSections(), (Names{"MOD_PATH", "Mod_path", "mod_path", "s", "\xC0"}));
}

TEST_F(ConfigFiles, IniLoadAddsKeysAndSkipsEmptySections) {
    Config config;
    // The load succeeds because the file could be read, yet a header with no keys under it leaves
    // no section behind.
    ASSERT_TRUE(IniConfigSerializer::Load(config, dir.file("only_header.ini", "[s]\n")));
    EXPECT_EQ(config.getSections(), Names{});

    ASSERT_TRUE(IniConfigSerializer::Load(
        config, dir.file("a.ini", "[b]\nk = 1\n[a]\nx = old\n[empty]\n")));
    // Loading into a configuration that already has content merges: "x" is replaced, "y" and
    // section "c" are added, and section "b" stays as the first file left it.
    ASSERT_TRUE(
        IniConfigSerializer::Load(config, dir.file("b.ini", "[a]\nx = new\ny = 2\n[c]\nz=3\n")));
    EXPECT_EQ(config.getSections(), (Names{"a", "b", "c"}));
    EXPECT_EQ(config.getKey("a", "x", ""), "new");  // the later file wins
    EXPECT_EQ(config.getKey("a", "y", ""), "2");
    EXPECT_EQ(config.getKey("b", "k", ""), "1");
}

TEST_F(ConfigFiles, IniLoadOfNoFileLeavesTheConfigUnchanged) {
    Config config;
    config.setKey("keep", "k", "v");
    EXPECT_FALSE(IniConfigSerializer::Load(config, dir.path("missing.ini")));
    // A directory is refused in the same way as a missing file, and neither failure touches the
    // key set before.
    EXPECT_FALSE(IniConfigSerializer::Load(config, dir.root()));
    EXPECT_EQ(config.getSections(), Names{"keep"});
}

TEST_F(ConfigFiles, IniSaveWritesEveryKeyInOrder) {
    Config config;
    config.setKey("b", "z", "1");
    config.setKey("a", "y", "2");
    config.setKey("a", "x", "3");
    ASSERT_TRUE(IniConfigSerializer::Save(config, dir.path("out.ini")));
    // The output follows the sorted order of sections and keys, not the order of the setKey calls,
    // and a blank line closes every section, the last one included.
    EXPECT_EQ(dir.read("out.ini"), "[a]\nx=3\ny=2\n\n[b]\nz=1\n\n");

    IniConfigSerializer serializer;
    // Writing and reading back through the instance functions must give the same content as was
    // saved.
    serializer.saveFile(config, dir.path("again.ini"));
    std::unique_ptr<Config> back = serializer.loadFile(dir.path("again.ini"));
    EXPECT_EQ(back->getSections(), (Names{"a", "b"}));
    EXPECT_EQ(back->getKey("a", "x", ""), "3");
}

TEST_F(ConfigFiles, LoadFileReturnsAConfigEvenWhenNothingWasRead) {
    IniConfigSerializer serializer;
    // loadFile hides a failed read behind an empty configuration, unlike File_Config::Load, which
    // returns null when no serializer accepts the file.
    std::unique_ptr<Config> config = serializer.loadFile(dir.path("missing.ini"));
    ASSERT_TRUE(config);
    EXPECT_EQ(config->getSections(), Names{});
}

TEST_F(ConfigFiles, ReadFirstLineSkipsBlankLinesAndTrims) {
    // Lines holding only spaces, tabs or a carriage return count as blank, and the first other
    // line is returned with both ends trimmed.
    EXPECT_EQ(File_ConfigSerializer::readFirstLine(dir.file("a", "\n  \r\n\t [s] \t\nk=v\n")),
              "[s]");
    // A file of blank lines and a missing file both give "", so the result alone does not say
    // which it was.
    EXPECT_EQ(File_ConfigSerializer::readFirstLine(dir.file("b", "\n \n\t\n")), "");
    EXPECT_EQ(File_ConfigSerializer::readFirstLine(dir.path("missing")), "");
}

TEST_F(ConfigFiles, IniCanLoadByExtensionOrFirstLine) {
    struct Case {
        const char* name;
        const char* content;  // nullptr: no file
        bool accepted;
    };
    // Without the .ini extension the first line that is not blank decides: ";", "#" or "[" at its
    // start is accepted. "k = v" is refused even though a section header follows it.
    const Case cases[] = {
        {"settings.cfg", "\n\n; a comment\nk = v\n", true},
        {"settings.cfg", "# a comment\n", true},
        {"settings.cfg", "  [section]\n", true},
        {"settings.cfg", "k = v\n[section]\n", false},
        {"settings.cfg", "", false},
        {"settings.cfg", nullptr, false},
        {"settings.INI", nullptr, true},  // the extension alone decides, in any letter case
        {"settings.ini", "k = v\n", true},
        {"settings.ini.bak", "k = v\n", false},
    };
    IniConfigSerializer serializer;
    for (const auto& c : cases) {
        ScratchDir scratch;
        const std::string path = c.content ? scratch.file(c.name, c.content) : scratch.path(c.name);
        EXPECT_EQ(serializer.canLoad(path), c.accepted)
            << c.name << " with " << (c.content ? c.content : "(no file)");
    }
}

TEST_F(ConfigFiles, FileConfigAsksTheSerializersInRegistrationOrder) {
    // INI is asked first, so a ".zz" file that looks like INI is read as INI.
    std::unique_ptr<Config> ini = File_Config::Load(dir.file("x.zz", "# settings\n[s]\nk = v\n"));
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->getSections(), Names{"s"});

    // "k = v" does not look like INI and the extension is not .ini, so the question passes on to
    // the test serializer.
    std::unique_ptr<Config> zz = File_Config::Load(dir.file("y.zz", "k = v\n"));
    ASSERT_TRUE(zz);
    EXPECT_EQ(zz->getKey("zz", "read_by", ""), "zz");

    // The first line "#" is enough for the INI serializer to claim the file, whatever its
    // extension, so the text is read with INI rules.
    std::unique_ptr<Config> kelpNamed =
        File_Config::Load(dir.file("x.kelp", "#\n[mod_path]\nwin32=C:/mod\n"));
    ASSERT_TRUE(kelpNamed);
    EXPECT_EQ(kelpNamed->getKey("mod_path", "win32", ""), "C:/mod");

    EXPECT_EQ(File_Config::Load(dir.file("z.cfg", "k = v\n")), nullptr);
}

}  // namespace
