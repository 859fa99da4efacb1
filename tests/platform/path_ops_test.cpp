/*
 * Checks the path functions in two groups. RealPath, ExtractDir, ExtractExt, StripDir and
 * RootLength are compared with tables of path texts, covering drives, server names, a plain root
 * and both separators. FileType, FileTime and ReadDir run against a ScratchDir, including what
 * they give for a name that does not exist. Relative paths depend on the process's current
 * directory, so that test moves into a scratch directory first.
 */
#include "platform/path_ops.h"

#include <gtest/gtest.h>

#include "support/scratch_dir.h"

namespace {

// Inputs may use either separator; the expected paths are written with "/" only.
struct TextCase {
    const char* input;
    const char* expected;
};

}  // namespace

// None of these paths has to exist. A root keeps or gains its closing "/", as "C:" and "//server"
// show, while other paths lose theirs. Only the server name belongs to a server's root: the share
// is an ordinary segment, which ".." removes.
TEST(RealPath, AbsolutePathsAreNormalisedWithoutTheDisk) {
    const TextCase cases[] = {
        {"C:\\a\\\\b\\.\\c.bmx", "C:/a/b/c.bmx"},  // doubled separator and "." segment
        {"C:/a//b/./c.bmx", "C:/a/b/c.bmx"},
        {"C:/a/b/../c.bmx", "C:/a/c.bmx"},
        {"C:/../../x.bmx", "C:/x.bmx"},  // ".." never removes the root
        {"C:/", "C:/"},
        {"C:", "C:/"},
        {"c:/dir/", "c:/dir"},  // no trailing "/" unless a root
        {"/", "/"},
        {"/..", "/"},
        {"/usr//lib/./x/..", "/usr/lib"},
        {"/no/such/dir/file.bmx", "/no/such/dir/file.bmx"},
        {"//server/share/../x.bmx", "//server/x.bmx"},
        {"\\\\server\\share\\y.bmx", "//server/share/y.bmx"},
        {"//server", "//server/"},
        {"///x//y", "/x/y"},  // no server name: a plain root
        {"/a/b.bmx/", "/a/b.bmx"},
    };
    for (const TextCase& c : cases) {
        // A path from the root without a drive stays on the current drive where there are drives.
        const std::string expected = c.expected;
        // Drive and server paths have a complete root already and are compared as written; only a
        // single leading "/" can gain a drive.
        const bool rooted = expected.starts_with('/') && !expected.starts_with("//");
        EXPECT_EQ(RealPath(c.input), rooted ? test_os::Rooted(expected) : expected) << c.input;
    }
}

TEST(RealPath, RelativePathsAreTakenAgainstTheCurrentDirectory) {
    CurrentDirectoryGuard guard;
    ScratchDir tree;
    std::filesystem::current_path(tree.root());
    const std::string cwd = tree.root();
    const std::string parent = ExtractDir(cwd);

    // The expected texts are suffixes to the current directory, so "" stands for the directory
    // itself. This holds only if the scratch root is already in the form RealPath returns.
    const TextCase cases[] = {
        {"src/../x.bmx", "/x.bmx"},
        {"x.bmx", "/x.bmx"},
        {"./a\\b.bmx", "/a/b.bmx"},
        {".", ""},
        {"", ""},
        {"a/", "/a"},
        {"a//b/./", "/a/b"},
        {"missing/f.bmx", "/missing/f.bmx"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(RealPath(c.input), cwd + c.expected) << c.input;
    EXPECT_EQ(RealPath(".."), parent);
    // Climbs further than the scratch directory is deep; the surplus ".." segments stop at the
    // root.
    EXPECT_EQ(RealPath("../../../../../../../../../../../../.."), test_os::Rooted("/"));
}

TEST(RealPath, FullFormIsAFixedPoint) {
    // Compared with the first result and not with p itself, because "/a/b" may gain a drive on the
    // first pass.
    for (const char* p : {"/a/b", "C:/x/y.bmx", "//srv/s/t", "/"})
        EXPECT_EQ(RealPath(RealPath(p)), RealPath(p)) << p;
}

TEST(ExtractDir, DirectoryPartKeepsRoots) {
    // A root stays whole, so "C:/b.bmx" gives "C:/" and not "C:". A bare file name has no
    // directory part, but "." and ".." are directories themselves and come back unchanged. After a
    // trailing "/" the last component is empty, so "a/b/" gives "a/b".
    const TextCase cases[] = {
        {"C:/a/b.bmx", "C:/a"},
        {"C:/b.bmx", "C:/"},
        {"C:\\a\\b.bmx", "C:/a"},
        {"/b.bmx", "/"},
        {"/a/b/c", "/a/b"},
        {"a/b", "a"},
        {"b.bmx", ""},
        {"", ""},
        {".", "."},
        {"..", ".."},
        {"C:/", "C:/"},
        {"/", "/"},
        {"//server/x.bmx", "//server/"},
        {"a/b/", "a/b"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(ExtractDir(c.input), c.expected) << c.input;
}

TEST(ExtractExt, TextAfterTheLastDotOfTheLastComponent) {
    // The case of the extension is kept, a name that starts with its only dot is all extension,
    // and only the last of several dots counts.
    const TextCase cases[] = {
        {"C:/dir.old/readme", ""},  // a "/" follows the last "."
        {"C:/x/.bmx", "bmx"},
        {"x.BMX", "BMX"},
        {"a.b/c", ""},
        {"a.b\\c", ""},
        {"x.tar.gz", "gz"},
        {"main.bmx", "bmx"},
        {"noext", ""},
        {"trailing.", ""},
        {"", ""},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(ExtractExt(c.input), c.expected) << c.input;
}

TEST(StripDir, FinalComponentAfterEitherSeparator) {
    // A trailing separator leaves an empty name; the directory before it is not returned instead.
    const TextCase cases[] = {
        {"dir/sub/x.bmx", "x.bmx"},
        {"C:\\a\\y.bmx", "y.bmx"},
        {"plain.bmx", "plain.bmx"},
        {"dir/", ""},
        {"a\\b/c", "c"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(StripDir(c.input), c.expected) << c.input;
}

TEST(RootLength, RecognisesDrivesServersAndSlash) {
    // The root includes the separator after it: "C:/" is 3 and "//srv/" is 6. "C:x" has only the
    // drive, 2, and a digit is no drive letter, so "1:/x" has no root.
    EXPECT_EQ(RootLength("C:/x"), 3u);
    EXPECT_EQ(RootLength("C:x"), 2u);
    EXPECT_EQ(RootLength("//srv/x"), 6u);
    EXPECT_EQ(RootLength("/x"), 1u);
    EXPECT_EQ(RootLength("x/y"), 0u);
    EXPECT_EQ(RootLength("1:/x"), 0u);
    EXPECT_TRUE(IsAbsolutePath("C:\\x"));
    EXPECT_TRUE(IsAbsolutePath("/x"));
    EXPECT_FALSE(IsAbsolutePath("x.bmx"));
    EXPECT_FALSE(IsAbsolutePath(""));
}

TEST(FileType, NoneFileOrDirectory) {
    ScratchDir tree;
    std::string file = tree.file("a.bmx", "x");
    // The directory is named like a source file, so the type has to come from the disk and not
    // from the extension.
    tree.dir("lib.bmx");
    EXPECT_EQ(FileType(file), FILETYPE_FILE);
    EXPECT_EQ(FileType(tree.path("lib.bmx")), FILETYPE_DIR);
    EXPECT_EQ(FileType(tree.root() + "\\a.bmx"), FILETYPE_FILE);  // back slash accepted
    EXPECT_EQ(FileType(tree.path("missing.bmx")), FILETYPE_NONE);
    EXPECT_EQ(FileType(tree.file("<odd>.bmx")), FILETYPE_NONE);  // names nothing, even if present
}

TEST(FileTime, SecondsOrZero) {
    ScratchDir tree;
    std::string file = tree.file("a.bmx", "x");
    // Setting the time makes the expected value exact instead of dependent on the clock.
    SetFileTime(file, 1602061503);
    EXPECT_EQ(FileTime(file), 1602061503);
    EXPECT_EQ(FileTime(tree.path("missing.bmx")), 0);
}

TEST(ReadDir, EntriesInAscendingByteOrder) {
    ScratchDir tree;
    tree.file("b.bmx");
    tree.file("A.bmx");
    tree.file("_c.bmx");
    tree.dir("a");
    // Byte order puts "A" before "_" and "_" before "a", whatever the locale, and the files are
    // created in another order. "." and ".." are part of the list, yet a missing directory gives
    // an empty one.
    std::vector<std::string> expected = {".", "..", "A.bmx", "_c.bmx", "a", "b.bmx"};
    EXPECT_EQ(ReadDir(tree.root()), expected);
    EXPECT_TRUE(ReadDir(tree.path("missing")).empty());
}
