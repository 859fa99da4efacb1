#include "collect/bmx_collector.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/stat.h>
#include <algorithm>

#include "core/errors.h"
#include "core/process_paths.h"
#include "core/warnings.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

using List = std::vector<std::string>;

const std::string kFixtures = std::string(KNURL_TEST_DIR) + "/fixtures";

// The fixtures copied to a scratch directory, where the tests may change them.
class CollectorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Where letter case does not tell names apart, the fixtures' "Copy of main.bmx" and
        // "copy of main.bmx" are one file.
        fs::copy(kFixtures, tree.root(),
                 fs::copy_options::recursive | fs::copy_options::skip_existing);
        savedLaunch = ProcessPaths::launchDirectory();
        ProcessPaths::setLaunchDirectory(tree.root());
    }
    void TearDown() override { ProcessPaths::setLaunchDirectory(savedLaunch); }

    std::string at(const std::string& relative) const { return tree.path(relative); }
    List all(const std::string& prefix, const List& relatives) const {
        List full;
        for (const std::string& r : relatives)
            full.push_back(at(prefix + r));
        return full;
    }

    List collectModule(const std::string& name) {
        BmxCollector collector;
        collector.setModPath(at("mod")).addPath(name);
        List sources;
        EXPECT_NO_THROW(sources = collector.getSources()) << name;
        return sources;
    }

    ScratchDir tree;
    CurrentDirectoryGuard cwd;
    std::string savedLaunch;
};

}  // namespace

TEST_F(CollectorTest, DirectoryKeepsBlitzMaxFilesOutsideIgnoredFolders) {
    if (!test_os::CASE_SENSITIVE_NAMES) GTEST_SKIP() << "needs names that differ only in case";
    BmxCollector collector;
    collector.addPath(at("project"));
    List expected = all("project/", {
                                        "copy of main.bmx",  // patterns are case-sensitive
                                        "latest/x.bmx",
                                        "lib.bmx/inner.bmx",  // a directory named lib.bmx
                                        "main.bmx",
                                        "src/a.bmx",
                                        "src/b.bmx",
                                        "src/sub/c.bmx",  // depth first, before src/tests.bmx
                                        "src/tests.bmx",
                                        "with space.bmx",
                                    });
    EXPECT_EQ(collector.getSources(), expected);
}

TEST_F(CollectorTest, DirectoryWalkListsEveryFileBeforeFiltering) {
    BmxCollector collector;
    List files;
    collector.getAllFilesInDirectory(files, at("project/src"));
    EXPECT_EQ(files,
              all("project/src/", {"a.bmx", "b.bmx", "sub/c.bmx", "test/u.bmx", "tests.bmx"}));

    files.clear();
    collector.getAllFilesInDirectory(files, at("project/docs/"));
    EXPECT_EQ(files, List{at("project/docs/readme.md")});

    files.clear();
    collector.getAllFilesInDirectory(files, at("project/missing"));
    EXPECT_TRUE(files.empty());
}

TEST_F(CollectorTest, DirectoryWalkPassesOverEntriesWithNothingToRead) {
    if (!test_os::POSIX_FILE_SYSTEM) GTEST_SKIP() << "links, pipes and \"<\" in names are POSIX";
    const std::string dir = tree.dir("odd");
    tree.file("odd/main.bmx", "Local a\n");
    tree.file("odd/a<b>.bmx", "Local b\n");  // no file type of its own, but a file all the same
    // An editor's lock file: a link to nowhere, named like a source.
    fs::create_symlink("me@host.1234:1700000000", dir + "/.#main.bmx");
    ASSERT_TRUE(test_os::MakeFifo(dir + "/pipe.bmx"));
    BmxCollector collector;
    List files;
    collector.getAllFilesInDirectory(files, dir);
    EXPECT_EQ(files, all("odd/", {"a<b>.bmx", "main.bmx"}));
}

TEST_F(CollectorTest, IgnorePatternsLookOnlyBelowTheNamedDirectory) {
    if (!test_os::CASE_SENSITIVE_NAMES) GTEST_SKIP() << "needs names that differ only in case";
    // The fixtures in place live in .../tests/collect/fixtures, yet a tests/ folder above the
    // named directory excludes nothing; the folders inside it still are.
    BmxCollector inPlace;
    inPlace.addPath(kFixtures + "/project");
    BmxCollector copied;
    copied.addPath(at("project"));
    List relative;
    for (const std::string& file : copied.getSources())
        relative.push_back(file.substr(tree.root().size()));
    List inPlaceRelative;
    for (const std::string& file : inPlace.getSources())
        inPlaceRelative.push_back(file.substr(kFixtures.size()));
    EXPECT_FALSE(relative.empty());
    EXPECT_EQ(inPlaceRelative, relative);
}

TEST_F(CollectorTest, ModuleTreeWalkedAsADirectory) {
    BmxCollector collector;
    collector.addPath(at("mod/pub.mod"));
    // C sources, headers, docs, tests/ and examples/ are left out.
    EXPECT_EQ(collector.getSources(),
              all("mod/pub.mod/winio.mod/", {"win io types.bmx", "win32.bmx", "winio.bmx"}));
}

TEST_F(CollectorTest, RelativeDirectoryInputResolvesAgainstTheWorkingDirectory) {
    fs::current_path(at("project/src"));
    BmxCollector collector;
    collector.addPath("sub");
    EXPECT_EQ(collector.getSources(), List{at("project/src/sub/c.bmx")});
}

TEST_F(CollectorTest, DirectoryLinkBackIntoTheTreeIsNotFollowed) {
    if (!test_os::POSIX_FILE_SYSTEM) GTEST_SKIP() << "directory links need privileges on Windows";
    fs::create_directory_symlink(at("project/src"), at("project/src/sub/loop"));
    fs::create_directory_symlink(at("project/latest"), at("project/src/sibling"));
    BmxCollector collector;
    List files;
    collector.getAllFilesInDirectory(files, at("project/src"));
    // The sibling link is an ordinary second way to reach latest/; only the loop is cut.
    EXPECT_EQ(files, all("project/src/", {"a.bmx", "b.bmx", "sibling/x.bmx", "sub/c.bmx",
                                          "test/u.bmx", "tests.bmx"}));
}

TEST_F(CollectorTest, DirectoryLinksLeadToEachRealDirectoryOnce) {
    if (!test_os::POSIX_FILE_SYSTEM) GTEST_SKIP() << "directory links need privileges on Windows";
    // d0 .. d22, each holding two links to the next; d22 holds the one source. Walked through
    // every link, the file would be listed 2^22 times.
    constexpr int kDepth = 22;
    for (int i = 0; i <= kDepth; ++i)
        tree.dir("lattice/d" + std::to_string(i));
    for (int i = 0; i < kDepth; ++i) {
        const std::string next = at("lattice/d" + std::to_string(i + 1));
        fs::create_directory_symlink(next, at("lattice/d" + std::to_string(i) + "/a"));
        fs::create_directory_symlink(next, at("lattice/d" + std::to_string(i) + "/b"));
    }
    tree.file("lattice/d" + std::to_string(kDepth) + "/x.bmx", "Local x\n");
    BmxCollector collector;
    List files;
    collector.getAllFilesInDirectory(files, at("lattice/d0"));
    std::string expected = at("lattice/d0");
    for (int i = 0; i < kDepth; ++i)
        expected += "/a";
    EXPECT_EQ(files, List{expected + "/x.bmx"});
}

TEST_F(CollectorTest, DirectoryLinksOutOfTheTree) {
    if (!test_os::POSIX_FILE_SYSTEM) GTEST_SKIP() << "directory links need privileges on Windows";
    // Links to a directory elsewhere (modules made of links) are followed; links to the kernel's
    // virtual file systems, to the walked directory and to the directories above it are not.
    tree.file("elsewhere/brl.mod/a.bmx", "Local a\n");
    tree.file("game/main.bmx", "Local m\n");
    struct Link {
        const char* name;
        std::string target;
    };
    const Link links[] = {
        {"brl.mod", at("elsewhere/brl.mod")},
        {"dev", "/dev"},
        {"proc", "/proc"},
        {"self", "/proc/self"},
        {"sys", "/sys"},
        {"disk", "/"},
        {"here", at("game")},
        {"up", tree.root()},
    };
    for (const Link& link : links)
        fs::create_directory_symlink(link.target, at(std::string("game/") + link.name));
    BmxCollector collector;
    collector.addPath(at("game"));
    EXPECT_EQ(collector.getSources(), all("game/", {"brl.mod/a.bmx", "main.bmx"}));
}

// collect hands out getSources' list in its order, each file as the walk keeps it (the exclusion
// of a folder met later is not yet counted when the first file goes out), with where a link
// out of the named directories leads.
TEST_F(CollectorTest, CollectHandsOutEachSourceAsTheWalkKeepsIt) {
    if (!test_os::POSIX_FILE_SYSTEM) GTEST_SKIP() << "directory links need privileges on Windows";
    tree.file("elsewhere/brl.mod/a.bmx", "Local a\n");
    tree.file("game/main.bmx", "Local m\n");
    fs::create_directory_symlink(at("elsewhere/brl.mod"), at("game/brl.mod"));
    BmxCollector collector;
    collector.addPath(at("game")).addPath(at("project"));
    auto testsExcluded = [&] {
        for (const BmxCollector::Exclusion& exclusion : collector.exclusions())
            if (exclusion.pattern == std::string("*/tests/*")) return exclusion.excluded;
        return -1;
    };
    List handedOut;
    List links;
    std::vector<int> excludedSoFar;
    collector.collect([&](BmxCollector::CollectedSource source) {
        handedOut.push_back(source.path);
        links.push_back(source.outsideLink);
        excludedSoFar.push_back(testsExcluded());
    });
    EXPECT_EQ(handedOut, collector.getSources());
    ASSERT_GT(handedOut.size(), 3u);
    EXPECT_EQ(handedOut[0], at("game/brl.mod/a.bmx"));
    EXPECT_EQ(links[0], at("elsewhere/brl.mod/a.bmx"));
    EXPECT_EQ(links[1], "");
    EXPECT_EQ(collector.linksOutside().size(), 1u);
    EXPECT_EQ(excludedSoFar.front(), 0);
    EXPECT_EQ(testsExcluded(), 1);  // project/tests/t.bmx, the walk's last folder
}

TEST_F(CollectorTest, OnlyDirectoriesListEachPathOnce) {
    struct Case {
        List inputs;
        bool once;
    };
    const std::vector<Case> cases = {
        {{"project"}, true},
        {{"project", "project/src", "mod"}, true},  // a file met again is dropped by identity
        {{"project", "project/main.bmx"}, false},
        {{"project/main.bmx"}, false},
        {{"knurl.order"}, false},  // a module's sources may be named again
        {{}, true},
    };
    for (const Case& c : cases) {
        BmxCollector collector;
        collector.setModPath(at("mod"));
        for (const std::string& input : c.inputs)
            collector.addPath(at(input));
        EXPECT_EQ(collector.listsEachPathOnce(), c.once) << ::testing::PrintToString(c.inputs);
        if (!c.once) continue;
        List sources = collector.getSources();
        std::sort(sources.begin(), sources.end());
        EXPECT_EQ(std::adjacent_find(sources.begin(), sources.end()), sources.end());
    }
}

TEST_F(CollectorTest, ModuleIncludesComeBeforeTheirIncluders) {
    // order.bmx includes a.bmx, b.bmx and a.bmx again; a.bmx includes b.bmx.
    EXPECT_EQ(collectModule("knurl.order"),
              all("mod/knurl.mod/order.mod/", {"order.bmx", "b.bmx", "a.bmx"}));
}

TEST_F(CollectorTest, ModuleScanFollowsEveryStatementThatIncludesASource) {
    // Import brl.linkedlist (a module that exists here) is passed over; the Include after the
    // Local line and the one after a ";" are followed; those in a comment, a Rem block and a
    // string are text.
    EXPECT_EQ(collectModule("knurl.header"),
              all("mod/knurl.mod/header.mod/", {"header.bmx", "x.bmx", "y.bmx", "z.bmx"}));
}

TEST_F(CollectorTest, ModuleIncludesOutsideTheModuleDirectoryAreWarnedAboutAndNotFollowed) {
    std::vector<std::string> warnings;
    const WarningSink previous =
        SetWarningSink([&warnings](std::string_view line) { warnings.emplace_back(line); });
    // A sibling module's file is inside the module directory; the project is not.
    EXPECT_EQ(collectModule("knurl.outside"), List({at("mod/knurl.mod/outside.mod/outside.bmx"),
                                                    at("mod/knurl.mod/order.mod/b.bmx")}));
    SetWarningSink(previous);
    const std::string file = at("mod/knurl.mod/outside.mod/outside.bmx");
    EXPECT_EQ(warnings, List({"Warning: " + file +
                              ": \"../../../project/main.bmx\" lies outside the module directory " +
                              at("mod") + " and is not inspected"}));
}

TEST_F(CollectorTest, ModuleIncludeCycleListsEachFileOnce) {
    // cycle -> a -> b -> {a, cycle, c}; c includes itself.
    EXPECT_EQ(collectModule("knurl.cycle"),
              all("mod/knurl.mod/cycle.mod/", {"cycle.bmx", "c.bmx", "b.bmx", "a.bmx"}));
}

TEST_F(CollectorTest, ModuleIncludesResolveRelativeToTheIncludingFile) {
    // sub/inner.bmx includes "../shared.bmx", which nested.bmx then includes again.
    EXPECT_EQ(collectModule("knurl.nested"),
              all("mod/knurl.mod/nested.mod/", {"nested.bmx", "shared.bmx", "sub/inner.bmx"}));
}

TEST_F(CollectorTest, MissingIncludedFilesAreListedWithoutIncludes) {
    EXPECT_EQ(collectModule("knurl.missing"),
              all("mod/knurl.mod/missing.mod/",
                  {"missing.bmx", "gone.bmx", "gone too.bmx", "present.bmx"}));
}

TEST_F(CollectorTest, ModuleWithoutMainFileYieldsThatPathAlone) {
    EXPECT_EQ(collectModule("knurl.nomain"), List{at("mod/knurl.mod/nomain.mod/nomain.bmx")});
    // One piece: knurl.mod exists but names no main file.
    EXPECT_EQ(collectModule("knurl"), List{""});
}

TEST_F(CollectorTest, RealModuleLayout) {
    // Byte-order mark, CR LF, a bbdoc Rem block, ModuleInfo lines, a module import, a linker
    // flag, a header wildcard and a C source (none of them a BlitzMax source), a file with a
    // blank in its name, and a source imported between conditional lines (?Win32 ... ?).
    EXPECT_EQ(collectModule("pub.winio"),
              all("mod/pub.mod/winio.mod/", {"winio.bmx", "win io types.bmx", "win32.bmx"}));
    EXPECT_EQ(collectModule("brl.linkedlist"),
              List{at("mod/brl.mod/linkedlist.mod/linkedlist.bmx")});
}

TEST_F(CollectorTest, UnknownModuleNameIsListedAsTyped) {
    EXPECT_EQ(collectModule("knurl.absent"), List{"knurl.absent"});
}

TEST_F(CollectorTest, ModuleInputNeedsAModuleDirectory) {
    for (const char* input : {"brl.linkedlist", "main.BMX", "no_such_dir"}) {
        BmxCollector collector;
        collector.addPath(input);
        try {
            collector.getSources();
            ADD_FAILURE() << "no error for " << input;
        } catch (const ApplicationConfigurationException& e) {
            EXPECT_EQ(e.error, "Cannot scan module - mod_path is not set for this platform");
            EXPECT_EQ(e._section, "");
            EXPECT_EQ(e._key, "");
            EXPECT_EQ(e.toString(), e.error);
        }
    }
}

TEST_F(CollectorTest, InputsExpandInOrderWithoutRemovingDuplicates) {
    BmxCollector collector;
    collector.setModPath(at("mod"))
        .addPath(at("project/src/sub"))
        .addPath("knurl.order")
        .addPath("src/main.bmx")
        .addPath(at("project/src/sub/c.bmx"));
    List expected = {at("project/src/sub/c.bmx"),
                     at("mod/knurl.mod/order.mod/order.bmx"),
                     at("mod/knurl.mod/order.mod/b.bmx"),
                     at("mod/knurl.mod/order.mod/a.bmx"),
                     at("src/main.bmx"),  // relative: against the launch directory
                     at("project/src/sub/c.bmx")};
    EXPECT_EQ(collector.getSources(), expected);
    EXPECT_EQ(collector.getSources(), expected);  // built afresh, same answer
}

TEST(BmxCollector, ModulePaths) {
    BmxCollector collector;
    collector.setModPath("C:/BlitzMax/mod");
    EXPECT_EQ(collector.getModulePath("brl.linkedlist"), "C:/BlitzMax/mod/brl.mod/linkedlist.mod");
    EXPECT_EQ(collector.getModuleFilePath("brl.linkedlist"),
              "C:/BlitzMax/mod/brl.mod/linkedlist.mod/linkedlist.bmx");
    EXPECT_EQ(collector.getModuleFilePath("brl"), "");
    EXPECT_EQ(collector.getModuleFilePath("a.b.c"), "");
    EXPECT_EQ(collector.getModulePath("a.b.c"), "C:/BlitzMax/mod/a.mod/b.mod/c.mod");
    EXPECT_FALSE(collector.moduleExists("brl.linkedlist"));

    collector.setModPath("C:\\BlitzMax\\mod\\");
    EXPECT_EQ(collector.getModuleFilePath("brl.linkedlist"),
              "C:/BlitzMax/mod/brl.mod/linkedlist.mod/linkedlist.bmx");
}

TEST(BmxCollector, FileNameTests) {
    struct Case {
        const char* path;
        bool sourceName;    // isBlitzMaxSourceFile
        bool blitzMaxFile;  // isBlitzMaxFile
    };
    const Case cases[] = {
        {"C:/proj/main.bmx", true, true},
        {"C:/proj/x.BMX", false, false},
        {"C:/proj/notes.txt", false, false},
        {"C:/proj/Copy of main.bmx", true, false},
        {"C:/proj/copy of main.bmx", true, true},
        {"C:/proj/tests/a.bmx", true, false},
        {"C:/proj/Tests/a.bmx", true, true},
        {"C:/proj/test/a.bmx", true, false},
        {"C:/proj/examples/a.bmx", true, false},
        {"C:/proj/tests.bmx", true, true},
        {"C:/dir.bmx/readme", false, false},
        {"tests/a.bmx", true, true},  // the patterns need a "/" before the folder
    };
    BmxCollector collector;
    for (const Case& c : cases) {
        EXPECT_EQ(collector.isBlitzMaxSourceFile(c.path), c.sourceName) << c.path;
        EXPECT_EQ(BmxCollector::isBlitzMaxFile(c.path), c.blitzMaxFile) << c.path;
    }
}

TEST(BmxCollector, ConvertToFullPath) {
    const std::string saved = ProcessPaths::launchDirectory();
    ProcessPaths::setLaunchDirectory("/home/me/game");
    BmxCollector collector;
    using test_os::Rooted;
    EXPECT_EQ(collector.convertToFullPath("src/main.bmx"), Rooted("/home/me/game/src/main.bmx"));
    EXPECT_EQ(collector.convertToFullPath("../lib/x.bmx"), Rooted("/home/me/lib/x.bmx"));
    EXPECT_EQ(collector.convertToFullPath("/abs/main.bmx"), Rooted("/abs/main.bmx"));
    // Absolute but not normalised: normalised in place, not moved below the launch directory.
    EXPECT_EQ(collector.convertToFullPath("/abs//./main.bmx"), Rooted("/abs/main.bmx"));
    EXPECT_EQ(collector.convertToFullPath("C:\\proj\\main.bmx"), "C:/proj/main.bmx");
    EXPECT_EQ(collector.convertToFullPath("src/main.BMX"), "src/main.BMX");
    EXPECT_EQ(collector.convertToFullPath("brl.linkedlist"), "brl.linkedlist");
    ProcessPaths::setLaunchDirectory(saved);
}

TEST(BmxCollector, IsModuleAndIsDirectory) {
    ScratchDir tree;
    tree.dir("lib.bmx");
    tree.dir("plain");
    BmxCollector collector;
    EXPECT_TRUE(collector.isModule("brl.linkedlist"));
    EXPECT_TRUE(collector.isModule("main.BMX"));
    EXPECT_TRUE(collector.isModule(tree.path("missing")));
    EXPECT_FALSE(collector.isModule("main.bmx"));
    EXPECT_FALSE(collector.isModule(tree.path("plain")));
    EXPECT_FALSE(collector.isModule(tree.path("lib.bmx")));
    EXPECT_TRUE(collector.isDirectory(tree.path("lib.bmx")));
    EXPECT_FALSE(collector.isDirectory(tree.path("missing")));
}

TEST(BmxCollector, RootAndInputs) {
    BmxCollector collector;
    EXPECT_EQ(collector.getRootPath(), "");
    EXPECT_TRUE(collector.getSources().empty());
    collector.setRoot("/launch").setFiles({"a.bmx", "b.bmx"}).addPath("c.bmx");
    EXPECT_EQ(collector.getRootPath(), "/launch");
    EXPECT_EQ(collector._files, (List{"a.bmx", "b.bmx", "c.bmx"}));

    BaseCollector& base = collector;
    base.setFiles({"z.bmx"});
    EXPECT_EQ(collector._files, List{"z.bmx"});
}

TEST(BmxCollector, LoadFileGivesLinesWithLineFeeds) {
    ScratchDir tree;
    BmxCollector collector;
    EXPECT_EQ(collector._loadFile(tree.file("a.bmx", "Import \"b.bmx\"\r\nLocal x")),
              "Import \"b.bmx\"\nLocal x\n");
    EXPECT_EQ(collector._loadFile(tree.path("missing.bmx")), "");
}

TEST(BmxCollector, IncludeScanEdgeCases) {
    ScratchDir tree;
    struct Case {
        const char* source;
        List included;  // relative to the tree
        const char* what;
    };
    const Case cases[] = {
        {"Import\nInclude \"a.bmx\"\n", {"a.bmx"}, "a bare Import goes on normally"},
        {"Include \"a.bmx\" Include \"b.bmx\"", {"a.bmx", "b.bmx"}, "two on a line"},
        {"Rem\nInclude \"hidden.bmx\"\nEnd Rem\nInclude \"a.bmx\"", {"a.bmx"}, "Rem block"},
        {"' Include \"c.bmx\"\nInclude \"a.bmx\"", {"a.bmx"}, "line comment"},
        {"Include \"sub\\a.bmx\"", {"sub/a.bmx"}, "back slash in the name"},
        {"Type T\nInclude \"a.bmx\"", {"a.bmx"}, "after a Type"},
        {"x = 1\nInclude \"a.bmx\"", {"a.bmx"}, "after an operator"},
        {"?Win32\nImport \"a.bmx\"\n?\nImport \"b.bmx\"", {"a.bmx", "b.bmx"}, "conditional lines"},
        {"Import \"glue.c\"\nImport \"x.h\"\nImport \"a.BMX\"\nImport \"-lm\"",
         {},
         "not BlitzMax sources"},
        {"Print \"Include a.bmx\"", {}, "in a string"},
        {"Include \"a.bmx\"\nInclude \"unterminated", {"a.bmx"}, "lexical error keeps earlier"},
        {"Include \"self.bmx\"", {}, "a file including itself"},
        {"", {}, "empty file"},
    };
    for (const Case& c : cases) {
        std::string main = tree.file("self.bmx", c.source);
        BmxCollector collector;
        List list = {main};
        collector.getAllIncludedFiles(list, main);
        List expected = {main};
        for (const std::string& r : c.included)
            expected.push_back(tree.path(r));
        EXPECT_EQ(list, expected) << c.what;
    }
}

TEST(BmxCollector, LongIncludeChainNeedsNoDeepStack) {
    // f0 includes f1, which includes f2, and so on. The scan runs on a small stack, which a scan
    // that nests once per file in the chain would overflow.
    ScratchDir tree;
    constexpr int kLength = 5000;
    // Built by appending: gcc 12 warns falsely (-Wrestrict) on "literal" + temporary.
    auto name = [](int i) { return std::string("f").append(std::to_string(i)).append(".bmx"); };
    for (int i = 0; i < kLength; ++i)
        tree.file(name(i), std::string("Include \"").append(name(i + 1)).append("\"\n"));
    tree.file(name(kLength), "Local x\n");

    struct Scan {
        std::string start;
        List list;
    } scan{tree.path(name(0)), {tree.path(name(0))}};
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
    pthread_t thread;
    auto run = [](void* data) -> void* {
        auto* s = static_cast<Scan*>(data);
        BmxCollector().getAllIncludedFiles(s->list, s->start);
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, &scan), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);

    List expected = {tree.path(name(0))};
    for (int i = kLength; i >= 1; --i)
        expected.push_back(tree.path(name(i)));
    EXPECT_EQ(scan.list, expected);
}
