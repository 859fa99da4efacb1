// Whole runs over trees and files built to stall, flood or fool knurl: blocks that never close,
// lattices of directory links, links into /proc, /dev/zero behind a link or an include, includes
// that leave the module directory, extreme limits in the rules file, internal option names, and
// real code shapes that used to read wrongly. Each run has CPU, memory and wall limits enforced by
// the harness; a run that hits one fails here instead of hanging the suite.
#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/bounded_run.h"
#include "support/other_user.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// The space is reserved at once because the callers build large inputs: 200000 lines of 11 bytes
// make 2200000 bytes. The count must not be negative, as the cast to size_t would turn it into a
// huge size; 0 gives an empty text.
std::string repeated(const std::string& line, int count) {
    std::string text;
    text.reserve(line.size() * size_t(count));
    for (int i = 0; i < count; ++i)
        text += line;
    return text;
}

// One run of knurl and what it must show. The cases fill this struct by position, so a new field
// belongs at the end with a default value, or the values of the existing cases shift to the wrong
// fields.
struct Case {
    const char* name;
    // Builds the input under the scratch root and returns knurl's arguments.
    std::function<std::vector<std::string>(const ScratchDir&)> build;
    // The exit status, or -1 where a signal is expected to end the run, as in endedBy.
    int status;
    // Parts of the output that may come in whatever order; nothing is said about the rest of the
    // text.
    std::vector<std::string> shown;   // texts standard output holds
    std::vector<std::string> warned;  // texts standard error holds
    std::vector<std::string> absent;  // texts neither holds
    // Also decides which of the two tests runs the case, as runCases takes one kind at a time.
    bool unprivileged = false;        // run where permissions bind (Bounds::unprivileged)
    // While knurl runs with each fix held just before it is put in place: given the scratch
    // root, the named pipe that holds the fixes (see holdOpen) and knurl's process id.
    std::function<void(const ScratchDir&, const std::string&, int)> meanwhile = nullptr;
    // Called even when the checks on output and status have failed, so it can also put back
    // permissions that build took away.
    std::function<void(const ScratchDir&)> after = nullptr;  // checks the files once knurl ended
    int signal = 0;                                          // the signal expected to end the run
};

// Folders of 200-byte names nested under `root` as deep as a path can be opened, made through
// directory handles; in the deepest, entries whose paths are too long to open: a folder holding
// a .bmx file, a .bmx file and a text file.
void deepTree([[maybe_unused]] const std::string& root) {
#ifndef _WIN32  // the runs are POSIX-only
    // 200 characters stay below the usual limit of 255 for one name, so the length of the whole
    // path is what fails, not a single folder name.
    const std::string name(200, 'd');
    int at = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
    // `length` follows the path as it would be written out, though each call names a single
    // component relative to a handle. With a root of 100 characters and a PATH_MAX of 4096, 19
    // folders fit: the path is then 3919 long, and one more component of 201 would reach 4120.
    for (std::size_t length = root.size(); length + 1 + name.size() < PATH_MAX && at >= 0;
         length += 1 + name.size()) {
        ::mkdirat(at, name.c_str(), 0755);
        // The child is opened through its parent's handle before that handle is closed. If this
        // fails, `at` becomes -1, which ends the loop and is reported by the assertion after it.
        const int next = ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(at);
        at = next;
    }
    ASSERT_GE(at, 0);
    // Both names come to 200 characters, 196 and the extension, the same as a folder name. The
    // loop stopped because such a component no longer fits, so neither path can be opened by its
    // full name. The text file shows that the extension still decides what is reported.
    for (const std::string& file : {std::string(196, 'b') + ".bmx", std::string(196, 'n') + ".txt"})
        ::close(::openat(at, file.c_str(), O_WRONLY | O_CREAT, 0644));
    ::mkdirat(at, name.c_str(), 0755);
    // The folder made last is itself too long to open by path, so deep.bmx inside it cannot be
    // reached: the folder is what gets reported.
    const int last = ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(::openat(last, "deep.bmx", O_WRONLY | O_CREAT, 0644));
    ::close(last);
    ::close(at);
#endif
}

// One character more than the default limit of 120, so a limit that was wrongly accepted or
// dropped shows in the message.
const std::string kLine121(121, 'x');

#ifndef _WIN32  // the runs are POSIX-only

// Opens the named pipe that holds knurl's fixes for writing, once a fix waits at it (within ten
// seconds): that fix stays held, its new file written, until the descriptor is closed. -1 when no
// fix came to wait.
int holdOpen(const std::string& pipe) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        // Opening a pipe for writing with O_NONBLOCK fails with ENXIO while nobody has it open for
        // reading. A success therefore means that knurl has arrived at the hold. O_CLOEXEC keeps a
        // program started meanwhile from inheriting the descriptor, which would hold the fix after
        // it is closed here.
        const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        // Any error other than ENXIO will not pass by waiting, so it is returned at once as the -1
        // from open.
        if (fd >= 0 || errno != ENXIO) return fd;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return -1;
}

// Waits (up to twenty seconds) for the process to end, leaving it for the harness to collect.
void waitForTheEnd(int pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        // With WNOHANG, waitid also returns 0 when the process is still running and then leaves
        // si_pid at 0. Clearing the struct first makes that test dependable.
        siginfo_t info{};
        // WNOWAIT leaves the ended process to be waited for again; without it the harness would
        // lose its exit status and signal. An error from waitid ends the wait too, and so does the
        // deadline, without a word to the caller.
        if (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// The temporary files a fix leaves below the root (".NAME.bmx.knurl-XXXXXX").
int temporaries(const ScratchDir& d) {
    // Counts below the whole scratch root, so the inputs of a case must not themselves have
    // `.knurl-` in their names.
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(d.root()))
        if (entry.path().filename().string().find(".knurl-") != std::string::npos) ++count;
    return count;
}

struct stat statOf(const std::string& path) {
    // Starts at zero, so a file that cannot be examined gives zeros in the fields and fails the
    // comparisons. The call follows symbolic links.
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info;
}

// The offense lies in column 4, at the comma. The text is 7 bytes long, which the cases below use
// to save other content of the same size.
const std::string kUnfixed = "f(a,b)\n";

// "s<i>.bmx", built piece by piece: gcc 12 warns falsely (-Wrestrict) on "literal" + temporary.
std::string numbered(int i) {
    std::string name = "s";
    name += std::to_string(i);
    name += ".bmx";
    return name;
}
const std::string kFixed = "f(a, b)\n";

// A run ended by `signal` while three fixes wait to be put in place.
Case endedBy(int signal, const char* name) {
    // The signal is captured by value, because the functions run after endedBy has returned. The
    // status is -1, as a process ended by a signal has no exit status.
    return {name,
            [](const ScratchDir& d) {
                // Six files for three jobs: some fixes are under way when the signal comes while
                // other files have not had their turn. Neither kind may end up changed.
                for (int i = 0; i < 6; ++i)
                    d.file(numbered(i), kUnfixed);
                return std::vector<std::string>{"-n", "--fix", "--jobs=3", "."};
            },
            -1,
            {},
            {},
            {},
            false,
            [signal](const ScratchDir& d, const std::string& hold, int pid) {
                const int held = holdOpen(hold);
                ASSERT_GE(held, 0) << "no fix came to be held";
                // At least one and not exactly three: holdOpen returns as soon as one fix waits,
                // when the other jobs may not have written their files yet.
                EXPECT_GE(temporaries(d), 1);
                ::kill(pid, signal);
                // The pipe stays open until the process has ended. Closing it earlier would
                // release the held fixes, and they could be put in place before the signal took
                // effect.
                waitForTheEnd(pid);
                ::close(held);
            },
            [](const ScratchDir& d) {
                // The run has to clear away its half-finished files although it ends by the signal
                // itself and not by an ordinary exit.
                EXPECT_EQ(temporaries(d), 0);
                for (int i = 0; i < 6; ++i)
                    EXPECT_EQ(d.read(numbered(i)), kUnfixed);
            },
            signal};
}

// What --fix may and may not do to a file: every case runs as root and as any other user.
std::vector<Case> fixSafetyCases() {
    // These cases are built when called and joined to kCases in runCases. The ones with a
    // `meanwhile` step use the hold to act at a known moment, between writing the new content and
    // putting it in place, instead of hoping to hit it by timing.
    return {
        {"a file saved by another program while its fix waits to be put in place",
         [](const ScratchDir& d) {
             d.file("r.bmx", kUnfixed);
             return std::vector<std::string>{"-n", "--fix", "r.bmx"};
         },
         0,
         {"r.bmx:1:4: C: Space missing after comma\n"},
         {"r.bmx: changed on disk while being fixed; not overwritten"},
         {"[Corrected]"},
         false,
         [](const ScratchDir& d, const std::string& hold, int) {
             const int held = holdOpen(hold);
             ASSERT_GE(held, 0) << "no fix came to be held";
             // The hold comes after the new content has been written, so the one file being fixed
             // has its temporary beside it.
             EXPECT_EQ(temporaries(d), 1);
             // `g(c,d)` has the same 7 bytes as the source it replaces, so a comparison of sizes
             // would miss the change.
             d.file("r.bmx", "g(c,d)\n");  // the same size, and perhaps the same time
             ::close(held);
         },
         [](const ScratchDir& d) {
             // The other program's save wins. The offense is still listed, but without
             // `[Corrected]`, and the temporary file is gone.
             EXPECT_EQ(d.read("r.bmx"), "g(c,d)\n");
             EXPECT_EQ(temporaries(d), 0);
         }},
        {"a file of two hard links saved by another program while its fix waits",
         [](const ScratchDir& d) {
             d.file("r.bmx", kUnfixed);
             // Two names for one file: the run is given r.bmx, and the save below comes in through
             // r2.bmx.
             fs::create_hard_link(d.path("r.bmx"), d.path("r2.bmx"));
             return std::vector<std::string>{"-n", "--fix", "r.bmx"};
         },
         0,
         {},
         {"r.bmx: changed on disk while being fixed; not overwritten"},
         {"[Corrected]"},
         false,
         [](const ScratchDir& d, const std::string& hold, int) {
             const int held = holdOpen(hold);
             ASSERT_GE(held, 0) << "no fix came to be held";
             // This relies on the helper writing into the existing file. The save then shows under
             // r.bmx as well, which the last check reads, and the fix has to notice it there.
             d.file("r2.bmx", "f(a,c)\n");
             ::close(held);
         },
         [](const ScratchDir& d) { EXPECT_EQ(d.read("r.bmx"), "f(a,c)\n"); }},
        endedBy(SIGINT, "SIGINT while fixes wait to be put in place"),
        endedBy(SIGTERM, "SIGTERM while fixes wait to be put in place"),
        endedBy(SIGHUP, "SIGHUP while fixes wait to be put in place"),
        {"a fixed file keeps its owner, group, set-user bit and extended attributes",
         [](const ScratchDir& d) {
             const std::string file = d.file("o.bmx", kUnfixed);
             // Root fixes a file of another user; any other user one of its own.
             if (::geteuid() == 0) {
                 // The owner is changed before the mode is set below, since changing the owner can
                 // clear the set-user bit.
                 EXPECT_EQ(::chown(file.c_str(), 65534, 65534), 0);
             }
             ::chmod(file.c_str(), 04750);
             // Not every file system takes user attributes. A failure here is only printed, so
             // that owner, group and mode are still checked; the length 4 leaves out the
             // terminating zero.
             if (::setxattr(file.c_str(), "user.knurl", "kept", 4, 0) != 0)
                 std::cout << "[  SKIPPED ] the extended attribute part: " << std::strerror(errno)
                           << "\n";
             return std::vector<std::string>{"-n", "--fix", "o.bmx"};
         },
         0,
         {"[Corrected]"},
         {},
         {},
         false,
         {},
         [](const ScratchDir& d) {
             const std::string file = d.path("o.bmx");
             EXPECT_EQ(d.read("o.bmx"), kFixed);
             const struct stat info = statOf(file);
             // As root the file belongs to 65534 beforehand. A new file put in its place would
             // belong to root unless the owner is carried over.
             EXPECT_EQ(info.st_uid, ::geteuid() == 0 ? 65534u : ::geteuid());
             EXPECT_EQ(info.st_gid, ::geteuid() == 0 ? 65534u : ::getegid());
             // The mask drops the file type and keeps the permission and special bits, so a lost
             // set-user bit shows as 0750.
             EXPECT_EQ(info.st_mode & 07777, 04750u);
             char value[16] = {};
             const ssize_t length = ::getxattr(file.c_str(), "user.knurl", value, sizeof value);
             // Only ENOTSUP skips the comparison. If the attribute has merely been lost, getxattr
             // returns -1 with another error, the length is raised to 0, and the empty text fails
             // against `kept`.
             if (length >= 0 || errno != ENOTSUP) {  // a file system that keeps attributes
                 EXPECT_EQ(std::string(value, std::size_t(std::max<ssize_t>(length, 0))), "kept");
             }
             EXPECT_EQ(temporaries(d), 0);
         }},
        {"a file with a second hard link outside the tree",
         [](const ScratchDir& d) {
             d.file("tree/a.bmx", kUnfixed);
             d.dir("elsewhere");
             // The second name lies outside the directory given to knurl, so the run cannot come
             // across it by walking the tree.
             fs::create_hard_link(d.path("tree/a.bmx"), d.path("elsewhere/a.bmx"));
             return std::vector<std::string>{"-n", "--fix", "tree"};
         },
         0,
         {"[Corrected]"},
         {},
         {},
         false,
         {},
         [](const ScratchDir& d) {
             EXPECT_EQ(d.read("tree/a.bmx"), kFixed);
             EXPECT_EQ(d.read("elsewhere/a.bmx"), kFixed);
             // The same inode and a link count of 2 show that the file was written in place.
             // Renaming a new file over tree/a.bmx would leave the old content under the other
             // name.
             EXPECT_EQ(statOf(d.path("tree/a.bmx")).st_ino,
                       statOf(d.path("elsewhere/a.bmx")).st_ino);
             EXPECT_EQ(statOf(d.path("tree/a.bmx")).st_nlink, 2u);
             EXPECT_EQ(temporaries(d), 0);
         }},
        {"links in a cloned tree to a file and a folder outside it",
         [](const ScratchDir& d) {
             d.file("outside/bashrc", kUnfixed);
             d.file("outside/lib/x.bmx", kUnfixed);
             d.file("repo/ok.bmx", kUnfixed);
             // A relative link target is read from the folder of the link, so this one leads to
             // outside/bashrc. The target has no .bmx extension; the link's own name makes it a
             // source.
             fs::create_symlink("../outside/bashrc", d.path("repo/evil.bmx"));
             fs::create_directory_symlink("../outside/lib", d.path("repo/lib"));
             return std::vector<std::string>{"-n", "--fix", "repo"};
         },
         0,
         {"evil.bmx:1:4: C: Space missing after comma\n",
          "x.bmx:1:4: C: Space missing after comma\n",
          "ok.bmx:1:4: C: Space missing after comma [Corrected]\n"},
         {"repo/evil.bmx: a link to ",
          "/outside/bashrc, outside the directories named; "
          "inspected, not fixed",
          "repo/lib/x.bmx: a link to "},
         {},
         false,
         {},
         [](const ScratchDir& d) {
             // The offenses in both outside files are listed without `[Corrected]`, and the files
             // stay as they were. ok.bmx is the control: being inside the tree, it is fixed in the
             // same run.
             EXPECT_EQ(d.read("outside/bashrc"), kUnfixed);
             EXPECT_EQ(d.read("outside/lib/x.bmx"), kUnfixed);
             EXPECT_EQ(d.read("repo/ok.bmx"), kFixed);
         }},
        // --diff walks the tree while it inspects: the walk tells each file where its link leads.
        {"links out of a cloned tree, shown as a diff",
         [](const ScratchDir& d) {
             d.file("outside/bashrc", kUnfixed);
             d.file("repo/ok.bmx", kUnfixed);
             fs::create_symlink("../outside/bashrc", d.path("repo/evil.bmx"));
             return std::vector<std::string>{"-n", "--diff", "repo"};
         },
         0,
         {"+++ repo/ok.bmx\t"},
         {"repo/evil.bmx: a link to ", "/outside/bashrc, outside the directories named; "},
         {"evil.bmx\n"},
         false,
         {},
         [](const ScratchDir& d) {
             // Neither file changes here, since --diff only shows the fixes. The file behind the
             // link gets its warning but no part in the diff.
             EXPECT_EQ(d.read("outside/bashrc"), kUnfixed);
             EXPECT_EQ(d.read("repo/ok.bmx"), kUnfixed);
         }},
        {"a link named on the command line",
         [](const ScratchDir& d) {
             d.file("outside/bashrc", kUnfixed);
             d.dir("repo");
             fs::create_symlink("../outside/bashrc", d.path("repo/evil.bmx"));
             // The link itself is the argument, which makes its target a file the user has named.
             // The same link found while walking `repo` is inspected and not fixed.
             return std::vector<std::string>{"-n", "--fix", "repo/evil.bmx"};
         },
         0,
         {"evil.bmx:1:4: C: Space missing after comma [Corrected]\n"},
         {},
         {"Warning"},
         false,
         {},
         [](const ScratchDir& d) {
             EXPECT_EQ(d.read("outside/bashrc"), kFixed);
             // The fix goes through to the target and the link stays a link; renaming a new file
             // over the link's path would have turned it into a regular file.
             EXPECT_TRUE(fs::is_symlink(d.path("repo/evil.bmx")));
         }},
        {"one file under four names in one folder, fixed with four jobs",
         [](const ScratchDir& d) {
             // One real file, a relative link, an absolute link and a hard link. With four jobs,
             // treating them as four files would let the fixes get in each other's way and report
             // the file as changed on disk.
             d.file("tree/c.bmx", kUnfixed);
             fs::create_symlink("c.bmx", d.path("tree/a.bmx"));
             fs::create_symlink(d.path("tree/c.bmx"), d.path("tree/b.bmx"));
             fs::create_hard_link(d.path("tree/c.bmx"), d.path("tree/d.bmx"));
             // The file is inspected once, under a.bmx, the first of its names in alphabetical
             // order; the other three must not appear in the output.
             return std::vector<std::string>{"-n", "--fix", "--jobs=4", "tree"};
         },
         0,
         {"Inspecting 1 file\n", "a.bmx:1:4: C: Space missing after comma [Corrected]\n"},
         {},
         {"b.bmx", "c.bmx", "d.bmx", "changed on disk"},
         false,
         {},
         [](const ScratchDir& d) { EXPECT_EQ(d.read("tree/d.bmx"), kFixed); }},
        {"a file its user may write in a folder that user may not",
         [](const ScratchDir& d) {
             const std::string file = d.file("locked/w.bmx", kUnfixed);
             // Root runs this as nobody, whose file it then is.
             if (::geteuid() == 0) {
                 const auto nobody = other_user::Nobody();
                 // The run takes place as nobody, who must be able to write the file itself, as
                 // the folder alone is meant to stand in the way.
                 EXPECT_EQ(::chown(file.c_str(), nobody->uid, nobody->gid), 0);
             }
             ::chmod(d.path("locked").c_str(), 0555);
             // A folder with mode 0555 takes no temporary file, so the usual way of writing a new
             // file and renaming it is closed and the content has to be written into the existing
             // file.
             return std::vector<std::string>{"-n", "--fix", "locked/w.bmx"};
         },
         0,
         {"w.bmx:1:4: C: Space missing after comma [Corrected]\n"},
         {},
         {},
         true,
         {},
         [](const ScratchDir& d) {
             // The folder is made writable again right after this, as its entries could not
             // otherwise be removed by an ordinary user.
             EXPECT_EQ(d.read("locked/w.bmx"), kFixed);
             ::chmod(d.path("locked").c_str(), 0755);
         }},
        {"a read-only file in a folder its user may write",
         [](const ScratchDir& d) {
             ::chmod(d.file("ro.bmx", kUnfixed).c_str(), 0444);
             d.file("rw.bmx", kUnfixed);
             // The writable folder would allow ro.bmx to be replaced by renaming, and root could
             // even write to it, yet the read-only mode must be respected in both cases. The
             // failure gives status 2 but does not stop rw.bmx from being fixed.
             return std::vector<std::string>{"-n", "--fix", "ro.bmx", "rw.bmx"};
         },
         2,
         {"ro.bmx:1:1: E: Cannot write file: Permission denied\n",
          "ro.bmx:1:4: C: Space missing after comma\n",
          "rw.bmx:1:4: C: Space missing after comma [Corrected]\n"},
         {},
         {},
         false,
         {},
         [](const ScratchDir& d) {
             EXPECT_EQ(d.read("ro.bmx"), kUnfixed);
             EXPECT_EQ(statOf(d.path("ro.bmx")).st_mode & 07777, 0444u);
             EXPECT_EQ(d.read("rw.bmx"), kFixed);
         }},
    };
}
#else
// The cases above need signals, owners and POSIX modes. An empty list lets runCases join the two
// without a condition of its own.
std::vector<Case> fixSafetyCases() {
    return {};
}
#endif

const std::vector<Case> kCases = {
    {"200000 Type lines that never close",
     [](const ScratchDir& d) {
         d.file("open.bmx", repeated("Type TOpen\n", 200000) + "Method m()\n");
         return std::vector<std::string>{"-n", "open.bmx"};
     },
     0,
     {"open.bmx:257:1: E: Nesting deeper than 256 levels", "1 file inspected, 1 offense detected"},
     {},
     {}},
    {"200000 Method lines that never close",
     [](const ScratchDir& d) {
         d.file("open.bmx", repeated("Method m()\n", 200000));
         // The unclosed method would also break metrics/method_length. The limit is raised to the
         // largest value accepted, so that the nesting error remains the one offense.
         d.file("knurl_rules.ini", "[metrics/method_length]\nmax_line_count = 2147483647\n");
         return std::vector<std::string>{"-n", d.root()};
     },
     0,
     {"open.bmx:257:1: E: Nesting deeper than 256 levels", "1 file inspected, 1 offense detected"},
     {},
     {}},
    {"a lattice of 22 folders, each linking twice to the next",
     [](const ScratchDir& d) {
         for (int i = 0; i <= 22; ++i)
             d.dir("tree/d" + std::to_string(i));
         // The folders d0 to d21 each have two links to the next, which makes 2^22 = 4194304 paths
         // to the one source in d22. The run can end in time only if a folder already visited is
         // not entered again.
         for (int i = 0; i < 22; ++i)
             for (const char* link : {"/a", "/b"})
                 fs::create_directory_symlink(d.path("tree/d" + std::to_string(i + 1)),
                                              d.path("tree/d" + std::to_string(i) + link));
         d.file("tree/d22/x.bmx", "Local x:Int = 1\n");
         return std::vector<std::string>{"-n", d.path("tree/d0")};
     },
     0,
     {"Inspecting 1 file\n"},
     {},
     {}},
    {"links to /, /proc, /sys and /dev inside a project",
     [](const ScratchDir& d) {
         d.file("game/main.bmx", "Local x:Int = 1\n");
         // The link is named `l` and the target without its slash: `l` for `/`, `lproc` for
         // `/proc`. The count of one file shows that none of them added sources.
         for (const char* target : {"/", "/proc", "/sys", "/dev"})
             fs::create_directory_symlink(target, d.path("game/l" + std::string(target).substr(1)));
         return std::vector<std::string>{"-n", d.path("game")};
     },
     0,
     {"Inspecting 1 file\n"},
     {},
     {}},
    {"/dev/zero and a pipe named as sources",
     [](const ScratchDir& d) {
         fs::create_symlink("/dev/zero", d.path("zero.bmx"));
         // Opening a pipe to read would wait for a writer that does not come, and reading
         // /dev/zero has no end. Both files therefore have to be refused by their type before they
         // are read.
         test_os::MakeFifo(d.path("pipe.bmx"));
         return std::vector<std::string>{"-n", "zero.bmx", "pipe.bmx"};
     },
     2,
     {"zero.bmx:1:1: E: Cannot read file: Not a regular file",
      "pipe.bmx:1:1: E: Cannot read file: Not a regular file"},
     {},
     {}},
    {"a module that includes /dev/zero, a C source and a file outside the module directory",
     [](const ScratchDir& d) {
         // The name knurl.m leads to mod/knurl.mod/m.mod/m.bmx. Three files count: m.bmx, win.bmx,
         // although its include stands in a `?Win32` block, and zero.bmx, which is counted though
         // it cannot be read. The C source is not taken for an input.
         d.file("mod/knurl.mod/m.mod/m.bmx",
                "Import \"glue.c\"\n?Win32\nInclude \"win.bmx\"\n?\nLocal a:Int\n"
                "Include \"zero.bmx\"\nInclude \"../../../secret.bmx\"\n");
         d.file("mod/knurl.mod/m.mod/win.bmx", "Local w:Int\n");
         fs::create_symlink("/dev/zero", d.path("mod/knurl.mod/m.mod/zero.bmx"));
         // From m.mod, three steps up lead to the scratch root, so the include names a file that
         // exists: it is left out for where it lies, not because it is missing.
         d.file("secret.bmx", "Local s:Int\n");
         return std::vector<std::string>{"-n", "--mod-path=" + d.path("mod"), "knurl.m"};
     },
     2,
     {"Inspecting 3 files", "zero.bmx:1:1: E: Cannot read file: Not a regular file"},
     {"m.bmx: \"../../../secret.bmx\" lies outside the module directory"},
     {"glue.c", "secret.bmx:"}},
    {"a limit that wraps to the smallest int",
     [](const ScratchDir& d) {
         d.file("long.bmx", kLine121 + "\n");
         // 2147483648 is one more than the largest 32-bit int, and narrowed to one it becomes
         // -2147483648. The value must be refused and the default kept, so the line of 121
         // characters is reported against 120.
         d.file("knurl_rules.ini", "[metrics/line_length]\nmax_line_length = 2147483648\n");
         return std::vector<std::string>{"-n", d.root()};
     },
     0,
     {"long.bmx:1:120: C: Line is too long. [121/120]"},
     {"knurl_rules.ini: [metrics/line_length] max_line_length = 2147483648: a limit is a whole "
      "number from 1 to 2147483647; the default 120 is kept"},
     {"-2147483648"}},
    {"a line length limit of 0",
     [](const ScratchDir& d) {
         d.file("long.bmx", kLine121 + "\n");
         // A limit of 0 would make each non-empty line an offense at column 0. The absent texts
         // `:1:0:` and `[121/0]` are what such a run would print.
         d.file("knurl_rules.ini", "[metrics/line_length]\nmax_line_length = 0\n");
         return std::vector<std::string>{"-n", d.root()};
     },
     0,
     {"long.bmx:1:120: C: Line is too long. [121/120]"},
     {"max_line_length = 0: a limit is a whole number from 1 to 2147483647; the default 120 is "
      "kept"},
     {":1:0:", "[121/0]"}},
    {"a line length limit read as 0",
     [](const ScratchDir& d) {
         d.file("long.bmx", kLine121 + "\n");
         // A word instead of a number must not pass as 0, which would bring back the previous case
         // by another way.
         d.file("knurl_rules.ini", "[metrics/line_length]\nmax_line_length = none\n");
         return std::vector<std::string>{"-n", d.root()};
     },
     0,
     {"long.bmx:1:120: C: Line is too long. [121/120]"},
     {"max_line_length = none: a limit is a whole number from 1 to 2147483647; the default 120 "
      "is kept"},
     {":1:0:", "[121/0]", "read as 0"}},
    {"an internal field named as an option",
     [](const ScratchDir& d) {
         d.file("a.bmx", "Local a:Int\n");
         // The name must be refused like an unknown option. The run ends with 255 before it
         // inspects a.bmx, unlike the 2 given for files that cannot be read.
         return std::vector<std::string>{"--_isInitialised=0", "a.bmx"};
     },
     255,
     {},
     {"Attempted to set option \"_isInitialised\", but failed.\nRun knurl --help for the "
      "options."},
     {}},
    {"a directory that cannot be read, and a path too long to open, inside a tree",
     [](const ScratchDir& d) {
         d.file("game/main.bmx", "Local x:Int = 1\n");
         d.file("game/locked/hidden.bmx", "Local y:Int = 1\n");
         // The permissions go after hidden.bmx has been written, since nothing could be created in
         // the folder afterwards.
         fs::permissions(d.path("game/locked"), fs::perms::none);
         deepTree(d.path("game"));
         // The run takes place as another user, who has to be able to enter the scratch root;
         // otherwise the whole tree would fail and not just the locked folder.
         fs::permissions(d.root(), fs::perms(0755));
         // The four files counted are main.bmx, the locked folder, the folder whose path is too
         // long and the .bmx file beside it. What cannot be opened is counted and reported, so a
         // tree read in part does not look complete.
         return std::vector<std::string>{"-n", "game"};
     },
     2,
     {"locked:1:1: E: Cannot read file: Permission denied",
      "dddd:1:1: E: Cannot read file: File name too long",
      "bbbb.bmx:1:1: E: Cannot read file: File name too long", "4 files inspected"},
     {},
     {"0 files inspected", "nnnn.txt"},
     true},
    {"a directory named as the input that cannot be read, below a folder called tests",
     [](const ScratchDir& d) {
         d.file("tests/game/main.bmx", "Local x:Int = 1\n");
         fs::permissions(d.path("tests/game"), fs::perms::none);
         fs::permissions(d.root(), fs::perms(0755));
         // The unreadable folder is the input itself here. It counts as one file with an error,
         // because `0 files inspected` would read like an empty project.
         return std::vector<std::string>{"-n", "tests/game"};
     },
     2,
     {"game:1:1: E: Cannot read file: Permission denied", "1 file inspected"},
     {},
     {"0 files inspected"},
     true},
    {"End Type before a lexical error, and a triple-quoted string",
     [](const ScratchDir& d) {
         d.file("types.bmx", "Type TA\nEnd Type\nType TB\nEnd Type\nx = \"\n");
         // Quotes inside a triple-quoted string do not end it. The absent `ng.bmx:` means that no
         // offense at all is reported for this file.
         d.file("ng.bmx", "Local s:String = \"\"\"\nText, \"quoted\"\n\"\"\"\n");
         return std::vector<std::string>{"-n", "types.bmx", "ng.bmx"};
     },
     0,
     {"types.bmx:5:5: E: String literal does not terminate", "2 files inspected, 1 offense"},
     {},
     {"should start with T", "ng.bmx:"}},
};

// Runs the cases whose `unprivileged` is as given. A run as another user takes place where that
// user can reach the folder and the program (OtherUserScratch).
void runCases(bool unprivileged) {
    std::vector<Case> cases = kCases;
    // The cases are moved out of the temporary vector, which lives until the loop ends; kCases is
    // constant and has been copied.
    for (Case& c : fixSafetyCases())
        cases.push_back(std::move(c));
    for (const Case& c : cases) {
        if (c.unprivileged != unprivileged) continue;
        // Adds the case's name to each failure below, including those raised inside the case's own
        // functions.
        SCOPED_TRACE(c.name);
        std::unique_ptr<ScratchDir> dir;
        std::string program = KNURL_BINARY;
        if (unprivileged) {
            auto shared = std::make_unique<OtherUserScratch>(KNURL_BINARY);
            // A failure here leaves runCases altogether, so the remaining cases do not run. The
            // calling test asks the same question first and skips with the reason.
            ASSERT_EQ(shared->whyNot(), "");
            program = shared->program();
            dir = std::move(shared);
        } else {
            dir = std::make_unique<ScratchDir>();
        }
        // A second directory for the captured output and the pipe. In the input directory they
        // would be walked by the runs that name the scratch root.
        ScratchDir outputs;
        const std::vector<std::string> args = c.build(*dir);
        Bounds bounds;
        bounds.unprivileged = c.unprivileged;
        const std::string hold = outputs.path("hold");
        // The pipe must exist before knurl starts, since the environment variable tells knurl
        // where to wait. Cases without a `meanwhile` step run without the variable and are not
        // held.
        if (c.meanwhile) {
            ASSERT_TRUE(test_os::MakeFifo(hold));
            bounds.environment = {{"KNURL_HOLD_BEFORE_REPLACE", hold}};
            // The references to the case, the directory and the pipe's path stay valid, because
            // RunBounded is called in the same turn of the loop.
            bounds.meanwhile = [&](int pid) { c.meanwhile(*dir, hold, pid); };
        }
        // The working directory is the scratch root, so the relative names returned by build are
        // found from there.
        const BoundedRun run = RunBounded(program, args, dir->root(), outputs.root(), bounds);
        EXPECT_FALSE(run.killed) << "still running at the wall limit";
        EXPECT_EQ(run.signal, c.signal) << "ended by a signal (SIGXCPU: out of CPU time)";
        // The outputs are cut to 2000 characters in the message, as a run that floods its output
        // would otherwise flood the test log too.
        EXPECT_EQ(run.status, c.status) << run.out.substr(0, 2000) << run.err.substr(0, 2000);
        for (const std::string& text : c.shown)
            EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n"
                                                             << run.out.substr(0, 2000);
        for (const std::string& text : c.warned)
            EXPECT_NE(run.err.find(text), std::string::npos) << text << "\n" << run.err;
        // Looked for in both streams, so a text must not turn up as a warning either.
        for (const std::string& text : c.absent) {
            EXPECT_EQ(run.out.find(text), std::string::npos) << text;
            EXPECT_EQ(run.err.find(text), std::string::npos) << text;
        }
        if (c.after) c.after(*dir);
    }
}

TEST(AdversarialInputTest, EveryRunEndsWithinItsLimitsAndTellsWhatHappened) {
    if (!BOUNDED_RUNS) GTEST_SKIP() << "the run limits are POSIX resource limits";
    runCases(false);
}

// As root these runs drop to the user nobody, so that the permissions bind.
TEST(AdversarialInputTest, RunsThatPermissionsBindEndWithinTheirLimitsToo) {
    if (!BOUNDED_RUNS) GTEST_SKIP() << "the run limits are POSIX resource limits";
    // A scratch directory made just to ask whether a run as another user is possible here; it is
    // gone when the statement ends, and runCases makes its own for each case.
    const std::string whyNot = OtherUserScratch(KNURL_BINARY).whyNot();
    if (!whyNot.empty()) GTEST_SKIP() << whyNot;
    runCases(true);
}

}  // namespace
