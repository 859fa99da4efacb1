/*
 * Checks the platform layer against the real operating system: what a path is, what a folder
 * lists, what a read returns, and how links, times, the working directory and the environment are
 * seen. Tests that need files build them in a ScratchDir and ask about paths below its root. Cases
 * that rely on symbolic links, pipes or device paths skip themselves where the file system is not
 * POSIX. The working directory, TZ and the other variables belong to the whole process, so tests
 * that change them put them back. One test runs this program a second time, with a variable that
 * wakes the Probe test.
 */
#include "platform/platform.h"
#include "platform/environment.h"
#include "platform/replace_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <thread>

#include "support/scratch_dir.h"
#include "support/test_os.h"

namespace fs = std::filesystem;

namespace {

// A failed ASSERT_TRUE returns from this helper alone; the calling test goes on to its own checks.
void setFileTime(const std::string& path, long seconds) {
    ASSERT_TRUE(test_os::SetModificationTime(path, seconds));
}

void setTimeZone(const char* tz) {
    test_os::SetTimeZone(tz);
}

}  // namespace

TEST(PlatformFileType, TellsFilesFromDirectoriesFromNothing) {
    ScratchDir dir;
    std::string file = dir.file("a.bmx", "x");
    fs::create_directory(dir.root() + "/sub");
    if (!test_os::POSIX_FILE_SYSTEM) GTEST_SKIP() << "symbolic links and /dev/null are POSIX";
    fs::create_symlink(file, dir.root() + "/link.bmx");
    // The target is not created, so the link exists but leads nowhere.
    fs::create_symlink(dir.root() + "/gone", dir.root() + "/dangling");

    EXPECT_EQ(Platform::FileType(file), FILETYPE_FILE);
    EXPECT_EQ(Platform::FileType(dir.root() + "/sub"), FILETYPE_DIR);
    EXPECT_EQ(Platform::FileType(dir.root() + "/sub/"), FILETYPE_DIR);
    // The type is the target's, not the link's, which is also why the dangling link below counts
    // as nothing.
    EXPECT_EQ(Platform::FileType(dir.root() + "/link.bmx"), FILETYPE_FILE);
    EXPECT_EQ(Platform::FileType(dir.root() + "/dangling"), FILETYPE_NONE);
    EXPECT_EQ(Platform::FileType(dir.root() + "/missing"), FILETYPE_NONE);
    EXPECT_EQ(Platform::FileType(""), FILETYPE_NONE);
    // The device exists, yet it is neither a regular file nor a directory: FILETYPE_NONE does not
    // prove that a path is free.
    EXPECT_EQ(Platform::FileType("/dev/null"), FILETYPE_NONE);
}

TEST(PlatformFileTime, ReadsModificationSecondsOrZero) {
    ScratchDir dir;
    std::string file = dir.file("a.bmx", "x");
    // The time is set by hand, so the expected value does not depend on when the test runs.
    setFileTime(file, 1602061503);
    EXPECT_EQ(Platform::FileTime(file), 1602061503);
    // Zero stands for "no time", so the result alone cannot tell a missing file from one stamped
    // at the epoch.
    EXPECT_EQ(Platform::FileTime(dir.root() + "/missing"), 0);
    EXPECT_EQ(Platform::FileTime(""), 0);
}

TEST(PlatformListDirectory, SortsNamesByUnsignedBytes) {
    ScratchDir dir;
    // Created in an order unlike the expected one; the non-ASCII name must sort last.
    for (const char* name : {"b.bmx", "\xC3\xA9t\xC3\xA9.bmx", "_x", "a.bmx", "D.bmx", "Copy of a"})
        dir.file(name, "");
    fs::create_directory(dir.root() + "/a dir");

    // Folders are sorted in among the files. Upper case (C is 0x43) comes before "_" (0x5F) and
    // lower case (a is 0x61), and "a dir" before "a.bmx" because a blank is 0x20 and a dot 0x2E.
    // As a signed char 0xC3 would be -61 and would put the last name first.
    std::vector<std::string> expected = {
        ".", "..", "Copy of a", "D.bmx", "_x", "a dir", "a.bmx", "b.bmx", "\xC3\xA9t\xC3\xA9.bmx"};
    EXPECT_EQ(Platform::ListDirectory(dir.root()), expected);
}

TEST(PlatformListDirectory, EntriesGiveATypeOnlyToAFileOrFolderThatIsNoLink) {
    if (!test_os::POSIX_FILE_SYSTEM) GTEST_SKIP() << "symbolic links need privileges on Windows";
    ScratchDir dir;
    const std::string file = dir.file("a.bmx", "x");
    fs::create_directory(dir.root() + "/sub");
    fs::create_symlink(file, dir.root() + "/file link.bmx");
    fs::create_directory_symlink(dir.root() + "/sub", dir.root() + "/sub link");
    fs::create_symlink(dir.root() + "/gone", dir.root() + "/dangling");

    // The vector keeps the order and any name listed twice, which the map would fold into one
    // entry.
    std::vector<std::string> names;
    std::map<std::string, int> types;
    for (const Platform::DirectoryEntry& entry : Platform::ListDirectoryEntries(dir.root())) {
        names.push_back(entry.name);
        types[entry.name] = entry.type;
    }
    // Both listing functions must agree on names and order, "." and ".." included.
    EXPECT_EQ(names, Platform::ListDirectory(dir.root()));
    // A walk that took a link's own type for its target's would leave the tree or list a
    // file twice.
    for (const char* link : {"file link.bmx", "sub link", "dangling"})
        EXPECT_EQ(types[link], FILETYPE_NONE) << link;
    EXPECT_EQ(types["a.bmx"], FILETYPE_FILE);
    EXPECT_EQ(types["sub"], FILETYPE_DIR);
}

// A walk lists a file once by the identity the listing gives a regular file and asks the system
// for that of a link: the two must agree, or a file and a link to it are both inspected.
TEST(PlatformListDirectory, AFileTheListingTypesHasTheIdentityAStatGives) {
    ScratchDir dir;
    const std::string file = dir.file("a.bmx", "x");
    if (!Platform::ListingGivesIdentity(dir.root())) GTEST_SKIP() << "no identity from listings";
    const std::optional<Platform::FileId> folder = Platform::Identity(dir.root());
    const std::optional<Platform::FileId> expected = Platform::Identity(file);
    // Both values are dereferenced in the loop, so the test must stop here if either is empty.
    ASSERT_TRUE(folder && expected);
    for (const Platform::DirectoryEntry& entry : Platform::ListDirectoryEntries(dir.root()))
        if (entry.name == "a.bmx") {
            // An entry carries an index but no device, so the identity is put together from the
            // folder's device and the entry's index.
            EXPECT_EQ((Platform::FileId{folder->device, entry.index}), *expected);
            // Leaving here is the passing way out. The failure after the loop is reached when the
            // name did not turn up, so a listing that drops the file cannot pass.
            return;
        }
    ADD_FAILURE() << "a.bmx not listed";
}

// A walk takes a folder's identity from its listing, and enters a folder again (through a link)
// when the two disagree.
TEST(PlatformListDirectory, TheListingGivesTheFoldersIdentity) {
    ScratchDir dir;
    const std::string file = dir.file("a.bmx", "x");
    std::optional<Platform::FileId> id;
    Platform::ListDirectoryEntries(dir.root(), nullptr, &id);
    EXPECT_EQ(id, Platform::Identity(dir.root()));
    // Two empty optionals compare equal, so the comparison above would also hold if neither call
    // had found an identity.
    EXPECT_TRUE(id.has_value());
    bool unreadable = false;
    // At this point id still holds the folder's identity from the first call. The failed listing
    // has to clear it, or a caller reusing the variable would take the old folder for the new one.
    Platform::ListDirectoryEntries(dir.root() + "/missing", &unreadable, &id);
    EXPECT_TRUE(unreadable);
    EXPECT_FALSE(id.has_value());
    Platform::ListDirectoryEntries(file, nullptr, &id);  // no folder, yet it has an identity
    EXPECT_EQ(id, Platform::Identity(file));
}

TEST(PlatformListDirectory, UnreadableOrMissingGivesNothing) {
    ScratchDir dir;
    std::string file = dir.file("a.bmx", "x");
    // A readable folder lists at least "." and "..", so an empty result tells a caller that the
    // path could not be listed.
    EXPECT_TRUE(Platform::ListDirectory(dir.root() + "/missing").empty());
    EXPECT_TRUE(Platform::ListDirectory(file).empty());
    EXPECT_TRUE(Platform::ListDirectory("").empty());
}

TEST(PlatformReadFile, ReturnsEveryByte) {
    ScratchDir dir;
    // The length is given because the text holds a zero byte: without it the string would end
    // after 13 bytes, at "zero". The byte order mark, the "\r\n" and the final 0xFF, which is not
    // valid UTF-8, must come back as they are.
    const std::string bytes("\xEF\xBB\xBFline\r\nzero\0byte\xFF", 19);
    std::string file = dir.file("bytes.bin", bytes);
    EXPECT_EQ(Platform::ReadFile(file), bytes);
    // An empty file gives an empty string, which is a different answer from the nullopt of a
    // failed read.
    EXPECT_EQ(Platform::ReadFile(dir.file("empty.bmx", "")), std::string());

    // A reader that works through a small buffer has to join many pieces here, and the line feed
    // at 150000 would show one that stops at a line's end.
    std::string big(200000, 'q');
    big[150000] = '\n';
    EXPECT_EQ(Platform::ReadFile(dir.file("big.bmx", big)), big);
}

TEST(PlatformReadFile, NothingForMissingFilesAndDirectories) {
    ScratchDir dir;
    EXPECT_EQ(Platform::ReadFile(dir.root() + "/missing.bmx"), std::nullopt);
    EXPECT_EQ(Platform::ReadFile(dir.root()), std::nullopt);
    EXPECT_EQ(Platform::ReadFile(""), std::nullopt);
}

TEST(PlatformReadFile, AReaderNeverStopsTheFileBeingReplaced) {
    // --fix replaces a file on one worker while another may be reading it as a part of its own
    // module; on Windows a handle that does not share deletion makes the replacement fail. The
    // reader sees the old contents or the new, or (under Wine, for a moment) no file at all.
    ScratchDir dir;
    // Each text is 4 << 20 = 4194304 equal letters: a read takes long enough to overlap a
    // replacement, and a mix of both texts would equal neither.
    const std::string one(4 << 20, 'a'), two(4 << 20, 'b');
    const std::string file = dir.file("part.bmx", one);
    std::atomic<bool> done{false};
    // The thread uses done, file and both texts by reference, so it has to be joined before they
    // go out of scope.
    std::thread reader([&] {
        while (!done) {
            const std::optional<std::string> bytes = Platform::ReadFile(file);
            EXPECT_TRUE(!bytes || *bytes == one || *bytes == two);
        }
    });
    for (int i = 0; i < 20; ++i) {
        // The file starts as one, so round 0 passes one then two and round 1 two then one, in step
        // with what the file holds.
        const bool even = i % 2 == 0;
        const ReplaceResult result = ReplaceFileContents(file, even ? one : two, even ? two : one);
        // EXPECT, not ASSERT: an early return would destroy a thread that is still joinable, which
        // ends the whole program.
        EXPECT_EQ(result.outcome, ReplaceResult::Outcome::Replaced) << i << ": " << result.reason;
    }
    // The reader loops until it sees this flag; joining first would wait forever.
    done = true;
    reader.join();
}

TEST(PlatformReadFile, OnlyRegularFilesAreRead) {
    // Nothing but a regular file is read: a pipe need never get a writer or an end, and a device
    // such as /dev/zero never ends. Each is refused without waiting, with the same reason.
    if (!test_os::POSIX_FILE_SYSTEM) GTEST_SKIP() << "pipes and devices by path are POSIX";
    ScratchDir dir;
    const std::string fifo = dir.root() + "/piped.bmx";
    ASSERT_TRUE(test_os::MakeFifo(fifo));
    test_os::FilledPipe pipe("Local a\n");
    ASSERT_FALSE(pipe.path().empty());
    const std::string linkToZero = dir.root() + "/zero.bmx";
    fs::create_symlink("/dev/zero", linkToZero);
    // The link shows that the target decides, not the name: "zero.bmx" looks like a source file
    // but leads to an endless device.
    const std::string paths[] = {fifo, pipe.path(), "/dev/zero", linkToZero, "/dev/null"};
    for (const std::string& path : paths) {
        // The read runs on its own thread, so that one that blocks becomes a failure after 20
        // seconds instead of hanging the test. Capturing path by reference works because get()
        // below ends the read before the loop moves on.
        auto read = std::async(std::launch::async, [&path] { return Platform::ReadFile(path); });
        if (read.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "reading " << path << " waits";
            // Let a blocked open go on, so the test can end.
            test_os::ReleaseFifoReader(fifo);
        }
        EXPECT_EQ(read.get(), std::nullopt) << path;
        EXPECT_EQ(Platform::ReadFailureReason(path), "Not a regular file") << path;
    }
}

TEST(PlatformIdentity, SameDirectoryThroughALinkIsTheSame) {
    if (!test_os::POSIX_FILE_SYSTEM) GTEST_SKIP() << "directory links need privileges on Windows";
    ScratchDir dir;
    fs::create_directory(dir.root() + "/real");
    fs::create_directory(dir.root() + "/other");
    fs::create_directory_symlink(dir.root() + "/real", dir.root() + "/alias");

    auto real = Platform::Identity(dir.root() + "/real");
    // Without a value here the comparisons below could hold between two empty results.
    ASSERT_TRUE(real.has_value());
    EXPECT_EQ(Platform::Identity(dir.root() + "/alias"), real);
    // The identity belongs to the directory, not to the spelling of its path: "/./" and a trailing
    // slash change nothing.
    EXPECT_EQ(Platform::Identity(dir.root() + "/./real/"), real);
    EXPECT_NE(Platform::Identity(dir.root() + "/other"), real);
    EXPECT_EQ(Platform::Identity(dir.root() + "/missing"), std::nullopt);
}

TEST(PlatformLinks, LinksAreToldAndResolved) {
    if (!test_os::POSIX_FILE_SYSTEM) GTEST_SKIP() << "directory links need privileges on Windows";
    ScratchDir dir;
    const std::string root = dir.root();
    fs::create_directory(root + "/real");
    fs::create_directory_symlink(root + "/real", root + "/alias");
    fs::create_symlink(root + "/nowhere", root + "/dangling");
    EXPECT_TRUE(Platform::IsLink(root + "/alias"));
    // IsLink looks at the link itself, so a missing target makes no difference, while ResolvedPath
    // below gives an empty string for the same path.
    EXPECT_TRUE(Platform::IsLink(root + "/dangling"));
    EXPECT_FALSE(Platform::IsLink(root + "/real"));
    EXPECT_FALSE(Platform::IsLink(root + "/missing"));
    EXPECT_FALSE(Platform::IsLink(""));
    EXPECT_EQ(Platform::ResolvedPath(root + "/alias"), root + "/real");
    // Resolved step by step: alias leads to real, ".." goes back up to root, the second alias
    // leads to real again and "." stays there.
    EXPECT_EQ(Platform::ResolvedPath(root + "/alias/../alias/."), root + "/real");
    EXPECT_EQ(Platform::ResolvedPath(root + "/dangling"), "");
    EXPECT_EQ(Platform::ResolvedPath(""), "");
}

TEST(PlatformLinks, KernelFileSystems) {
    if (!test_os::POSIX_FILE_SYSTEM) GTEST_SKIP() << "/proc, /sys and /dev are POSIX";
    struct Case {
        const char* path;
        bool kernel;
    };
    // A path counts when its first component is one of the kernel's folders. "/device" and
    // "/processes" merely begin with the same letters, and in "/home/proc" the name is not at the
    // root.
    const Case cases[] = {
        {"/proc", true},    {"/proc/self/fd", true}, {"/sys/class", true},
        {"/dev", true},     {"/dev/shm", true},      {"/", false},
        {"/device", false}, {"/home/proc", false},   {"/processes", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Platform::IsKernelFileSystem(c.path), c.kernel) << c.path;
}

TEST(PlatformCurrentDirectory, ChangesAndReportsIt) {
    CurrentDirectoryGuard guard;
    ScratchDir dir;
    // The system reports the working directory with links resolved, so a scratch folder reached
    // through a link would not compare equal without canonical().
    std::string real = test_os::TextOf(fs::canonical(dir.root()));
    ASSERT_TRUE(Platform::ChangeDirectory(dir.root()));
    EXPECT_EQ(Platform::CurrentDirectory(), real);
    EXPECT_FALSE(Platform::ChangeDirectory(dir.root() + "/missing"));
    EXPECT_FALSE(Platform::ChangeDirectory(""));
    // The two failed changes must leave the working directory where it was.
    EXPECT_EQ(Platform::CurrentDirectory(), real);
}

TEST(PlatformCurrentDirectory, LongPathsAreReportedWhole) {
    CurrentDirectoryGuard guard;
    ScratchDir dir;
    std::string deep = test_os::TextOf(fs::canonical(dir.root()));
    // Each turn adds 30 characters and the number, 630 over all 20 turns. That is beyond a buffer
    // of 260 characters, while each single name stays short enough for the file system.
    for (int i = 0; i < 20; ++i)
        deep += "/a_rather_long_directory_name_" + std::to_string(i);
    fs::create_directories(deep);
    ASSERT_TRUE(Platform::ChangeDirectory(deep));
    EXPECT_EQ(Platform::CurrentDirectory(), deep);
}

// When KNURL_EXE_PROBE names a file, the probe writes the executable path there; otherwise it has
// nothing to do. The test below runs this program through a symbolic link to fill it.
TEST(PlatformExecutablePath, Probe) {
    const char* out = std::getenv("KNURL_EXE_PROBE");
    if (!out) GTEST_SKIP() << "only run from ResolvesSymbolicLinks";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the parent reads the file.
    std::ofstream(out, std::ios::binary) << Platform::ExecutablePath();
}

TEST(PlatformExecutablePath, IsThisProgram) {
    std::string exe = Platform::ExecutablePath();
    EXPECT_TRUE(fs::path(exe).is_absolute());
    // The stem leaves out an extension, so "test_platform.exe" passes too.
    EXPECT_EQ(fs::path(exe).stem(), "test_platform");
    EXPECT_EQ(Platform::FileType(exe), FILETYPE_FILE);
    // Resolving the path again must change nothing: no link, "." or ".." may be left in it.
    EXPECT_EQ(exe, test_os::TextOf(fs::canonical(test_os::PathOf(exe))));
}

TEST(PlatformExecutablePath, ResolvesSymbolicLinks) {
    // A run that already has the variable set is the child's side and must not start another
    // child.
    if (std::getenv("KNURL_EXE_PROBE")) GTEST_SKIP();
    if (!test_os::POSIX_FILE_SYSTEM) GTEST_SKIP() << "symbolic links need privileges on Windows";
    ScratchDir dir;
    std::string link = dir.root() + "/linked_knurl";
    fs::create_symlink(Platform::ExecutablePath(), link);
    std::string out = dir.root() + "/probe.txt";
    // The assignment before the command sets the variable for the child alone, and the single
    // quotes keep paths with blanks in one piece.
    std::string command = "KNURL_EXE_PROBE='" + out + "' '" + link +
                          "' --gtest_filter=PlatformExecutablePath.Probe >/dev/null 2>&1";
    // A skipped test also exits with 0, so this proves just that the child ran. The comparison
    // below proves that the probe wrote something.
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(out, std::ios::binary);
    std::string reported((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The child was started as "linked_knurl" but has to report the file behind the link.
    EXPECT_EQ(reported, Platform::ExecutablePath());
}

TEST(PlatformLocalTime, FollowsTheTimeZone) {
    const char* saved = std::getenv("TZ");
    // The value is copied because changing TZ may invalidate the pointer from getenv. Afterwards
    // saved serves just to tell "not set" from "set but empty".
    std::string savedValue = saved ? saved : "";

    setTimeZone("UTC0");
    Platform::LocalTimeFields epoch = Platform::LocalTime(0);
    EXPECT_EQ(epoch.year, 1970);
    // Months count from 1 and years are whole, unlike tm_mon and tm_year of the C library.
    EXPECT_EQ(epoch.month, 1);
    EXPECT_EQ(epoch.day, 1);
    EXPECT_EQ(epoch.hour, 0);

    Platform::LocalTimeFields t = Platform::LocalTime(1602061503);  // 2020-10-07 09:05:03 UTC
    EXPECT_EQ(t.year, 2020);
    EXPECT_EQ(t.month, 10);
    EXPECT_EQ(t.day, 7);
    EXPECT_EQ(t.hour, 9);
    EXPECT_EQ(t.minute, 5);
    EXPECT_EQ(t.second, 3);

    // Ten hours west of Greenwich the same moment is still the evening of the 6th.
    setTimeZone("<-10>10");
    t = Platform::LocalTime(1602061503);
    EXPECT_EQ(t.day, 6);
    EXPECT_EQ(t.hour, 23);

    // The checks above are EXPECTs, so a failing one still reaches this point and the zone is put
    // back for later tests.
    if (saved)
        setTimeZone(savedValue.c_str());
    else {
        test_os::UnsetEnvironment("TZ");
        test_os::ReadTimeZone();
    }
}

TEST(PlatformEnvironment, UserConfigurationDirectoryFollowsXdgThenHome) {
    struct Case {
        const char* xdg;  // nullptr: not set
        const char* home;
        std::string expected;
    };
    // An absolute XDG_CONFIG_HOME wins, less its trailing slashes. An empty or relative one falls
    // back to HOME, where "/" must give "/.config" and not "//.config". With no absolute path in
    // either variable the result is empty.
    const Case kCases[] = {
        {"/x/cfg", "/home/u", "/x/cfg"},
        {"/x/cfg//", "/home/u", "/x/cfg"},
        {"cfg", "/home/u", "/home/u/.config"},  // a relative XDG_CONFIG_HOME is ignored
        {"", "/home/u/", "/home/u/.config"},
        {nullptr, "/home/u", "/home/u/.config"},
        {nullptr, "/", "/.config"},
        {nullptr, "home", ""},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
        // Both guards live for one turn of the loop, so a case does not inherit the variables of
        // the case before it.
        EnvironmentGuard xdg("XDG_CONFIG_HOME", c.xdg);
        EnvironmentGuard home("HOME", c.home);
        EXPECT_EQ(UserConfigurationDirectory(), c.expected);
    }
}
