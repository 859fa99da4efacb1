// Where the report goes and what the exit status says: --output, --fail-level, --color with the
// colour variables of the environment, failed writes, and control bytes on a terminal.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "run_knurl.h"

namespace {

namespace fs = std::filesystem;

const std::string kDirty = "Type Foo\nEnd Type\n";

std::vector<std::string> namesIn(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Every write to standard output is checked, the last flush too: a full disk or a closed
// standard output ends the run with status 2 and says so, on the help and version paths as well.
TEST(OutputTest, FailedWritesToStandardOutputEndWithStatusTwo) {
    if (!test_os::POSIX_FILE_SYSTEM) GTEST_SKIP() << "/dev/full and a closed stream through sh";
    ScratchDir dir;
    dir.file("src/a.bmx", kDirty);
    const std::vector<std::string> runs[] = {
        {"--nologo", "src"}, {"src"}, {"--help"}, {"--version"}, {"--format=json", "src"}};
    for (const char* redirect : {">/dev/full", ">&-"}) {
        for (const auto& arguments : runs) {
            const KnurlRun run = runKnurlWith(dir.root(), arguments, stdoutTo(redirect));
            EXPECT_EQ(run.status, 2) << redirect << " " << arguments.front();
            EXPECT_EQ(run.err.rfind("Cannot write standard output: ", 0), 0u)
                << redirect << " " << arguments.front() << ": " << run.err;
        }
    }
    // Nothing to write, nothing to fail: --silent tells its result as usual.
    EXPECT_EQ(runKnurlWith(dir.root(), {"--silent", "src"}, stdoutTo(">&-")).status, 1);
}

TEST(OutputTest, OutputFileHoldsTheWholeReportOrNothing) {
    ScratchDir dir;
    dir.file("src/a.bmx", kDirty);
    const KnurlRun plain = runKnurl(dir.root(), {"--nologo", "src"});

    // A relative name is taken against the launch directory; an earlier report is replaced.
    dir.file("out/report.txt", "an older report\n");
    const KnurlRun written = runKnurl(dir.root(), {"--nologo", "-o", "out/report.txt", "src"});
    EXPECT_EQ(written.status, 0);
    EXPECT_EQ(written.out, "");
    EXPECT_EQ(written.err, "");
    EXPECT_EQ(WithLineFeeds(readWhole(dir.path("out/report.txt"))), plain.out);
    EXPECT_EQ(namesIn(dir.path("out")), std::vector<std::string>{"report.txt"})
        << "no temporary file is left behind";

    const KnurlRun json = runKnurl(dir.root(), {"--format=json", "--output=out/r.json", "src"});
    EXPECT_EQ(json.out, "");
    EXPECT_NE(readWhole(dir.path("out/r.json")).find("\"summary\": {"), std::string::npos);

    // A file that cannot be written is an error naming it; nothing is created.
    for (const std::string& target : {std::string("no/such/dir/r.txt"), std::string("out")}) {
        const KnurlRun failed = runKnurl(dir.root(), {"--nologo", "-o", target, "src"});
        EXPECT_EQ(failed.status, 2) << target;
        EXPECT_EQ(failed.out, "") << target;
        EXPECT_EQ(failed.err.rfind("Cannot write \"" + target + "\": ", 0), 0u) << failed.err;
    }
    EXPECT_FALSE(fs::exists(dir.path("no")));
    EXPECT_EQ(namesIn(dir.path("out")), (std::vector<std::string>{"r.json", "report.txt"}));

    // A run that stops at a configuration error leaves no report; the error is where it always is.
    const KnurlRun broken =
        runKnurl(dir.root(), {"--nologo", "-o", "module.txt", "brl.linkedlist"});
    EXPECT_EQ(broken.status, 2);
    EXPECT_NE(broken.out.find("Configuration Error: "), std::string::npos) << broken.out;
    EXPECT_FALSE(fs::exists(dir.path("module.txt")));

    // A device is written in place, never replaced by a file.
    if (!test_os::POSIX_FILE_SYSTEM) return;  // no /dev/null
    EXPECT_EQ(runKnurl(dir.root(), {"--nologo", "-o", "/dev/null", "src"}).status, 0);
    EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
}

// As a shell's redirection would: through a link (which stays a link) to its file, keeping an
// existing file's mode, into every name of a file of two hard links, and not into a file its user
// may not write (root may write any).
TEST(OutputTest, OutputFileIsWrittenAsARedirectionWould) {
    if (!test_os::POSIX_FILE_SYSTEM) GTEST_SKIP() << "links and permission bits are POSIX";
    ScratchDir dir;
    dir.file("src/a.bmx", kDirty);
    const std::string report = runKnurl(dir.root(), {"--nologo", "src"}).out;
#ifdef _WIN32
    const bool root = false;
#else
    const bool root = ::geteuid() == 0;
#endif
    struct Case {
        const char* name;
        fs::perms mode;
    };
    for (const Case& c : {Case{"open.txt", fs::perms(0640)}, Case{"locked.txt", fs::perms(0400)}}) {
        SCOPED_TRACE(c.name);
        fs::permissions(dir.file(c.name, "an older report\n"), c.mode);
        const std::string link = std::string("link-to-") + c.name;
        fs::create_symlink(c.name, dir.path(link));
        const KnurlRun run = runKnurl(dir.root(), {"--nologo", "-o", link, "src"});
        EXPECT_TRUE(fs::is_symlink(dir.path(link)));
        EXPECT_EQ(fs::status(dir.path(c.name)).permissions(), c.mode);
        if (c.mode == fs::perms(0400) && !root) {
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.err, "Cannot write \"" + link + "\": Permission denied\n");
            EXPECT_EQ(dir.read(c.name), "an older report\n");
            continue;
        }
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(WithLineFeeds(dir.read(c.name)), report);
    }
    dir.file("one.txt", "an older report\n");
    fs::create_hard_link(dir.path("one.txt"), dir.path("two.txt"));
    EXPECT_EQ(runKnurl(dir.root(), {"--nologo", "-o", "one.txt", "src"}).status, 0);
    EXPECT_EQ(WithLineFeeds(dir.read("two.txt")), report);
    EXPECT_EQ(fs::hard_link_count(dir.path("one.txt")), 2u);
    for (const std::string& name : namesIn(dir.root()))
        EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
}

TEST(OutputTest, FailLevelDecidesTheStatus) {
    ScratchDir dir;
    dir.file("clean/a.bmx", "Local a:Int = 1\n");
    dir.file("convention/a.bmx", kDirty);
    dir.file("error/a.bmx", "Local s:String = \"open\n");
    struct Case {
        std::vector<std::string> arguments;
        int status;
    };
    const Case cases[] = {
        {{"clean"}, 0},
        {{"convention"}, 0},
        {{"error"}, 0},
        {{"--fail-level=convention", "clean"}, 0},
        {{"--fail-level=convention", "convention"}, 1},
        {{"--fail-level=C", "error"}, 1},
        {{"--fail-level", "error", "convention"}, 0},
        {{"--fail-level=E", "error"}, 1},
        {{"--fail-level=e", "--format=json", "error"}, 1},
        {{"--silent", "--fail-level=error", "convention"}, 0},
        {{"--silent", "convention"}, 1},
        {{"--fail-level=warning", "convention"}, 255},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"--nologo"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const KnurlRun run = runKnurl(dir.root(), arguments);
        std::string shown;
        for (const auto& a : c.arguments)
            shown += a + " ";
        EXPECT_EQ(run.status, c.status) << shown << run.err;
    }
}

bool hasEscape(const std::string& text) {
    return text.find('\x1b') != std::string::npos;
}

TEST(OutputTest, ColourFollowsTheOptionAndTheEnvironment) {
    if (!test_os::POSIX_FILE_SYSTEM) GTEST_SKIP() << "sets the environment through sh";
    ScratchDir dir;
    dir.file("a.bmx", kDirty);
    struct Case {
        const char* color;  // nullptr: not given
        const char* environment;
        bool terminal;
        bool coloured;
    };
    const Case cases[] = {
        {nullptr, "", false, false},
        {"always", "", false, true},
        {"auto", "FORCE_COLOR=1", false, true},
        {"never", "FORCE_COLOR=1", false, false},
        {"always", "NO_COLOR=1", false, true},
        {nullptr, "FORCE_COLOR=", false, false},
        {nullptr, "", true, true},
        {nullptr, "NO_COLOR=1", true, false},
        {nullptr, "NO_COLOR=", true, true},
        {nullptr, "TERM=dumb", true, false},
        {"never", "", true, false},
        {"ALWAYS", "TERM=dumb", true, true},
    };
    const bool terminals = haveScriptCommand();
    for (const Case& c : cases) {
        if (c.terminal && !terminals) continue;
        std::vector<std::string> arguments{"--nologo", "a.bmx"};
        if (c.color) arguments.push_back(std::string("--color=") + c.color);
        const KnurlRun run =
            runKnurlWith(dir.root(), arguments, withEnvironment(c.environment, c.terminal));
        EXPECT_EQ(hasEscape(run.out), c.coloured)
            << (c.color ? c.color : "-") << " " << c.environment << " " << c.terminal << "\n"
            << run.out;
        EXPECT_NE(run.out.find("Type name `Foo` should start with T"), std::string::npos);
    }
    EXPECT_EQ(runKnurl(dir.root(), {"--color=sometimes", "a.bmx"}).status, 255);
}

// A file name or a source line holding escape sequences must not drive the terminal; a pipe gets
// the bytes unchanged.
TEST(OutputTest, ControlBytesReachATerminalEscaped) {
    if (!haveScriptCommand()) GTEST_SKIP() << "script(1) is not installed";
    ScratchDir dir;
    dir.file("a\x1b]0;title\x07.bmx", "Type Foo\x1b[2J\nEnd Type\n");
    const KnurlRun terminal =
        runKnurlWith(dir.root(), {"--nologo", "--color=never", "."}, withEnvironment("", true));
    EXPECT_FALSE(hasEscape(terminal.out)) << terminal.out;
    EXPECT_EQ(terminal.out.find('\x07'), std::string::npos);
    EXPECT_NE(terminal.out.find("a\\x1b]0;title\\x07.bmx:1:9: E: Invalid token: \\x1b:27\n"
                                "Type Foo\\x1b[2J\n        ^\n"),
              std::string::npos)
        << terminal.out;
    const KnurlRun pipe = runKnurl(dir.root(), {"--nologo", "."});
    EXPECT_NE(pipe.out.find("a\x1b]0;title\x07.bmx:1:6: "), std::string::npos) << pipe.out;
    EXPECT_NE(pipe.out.find("\nType Foo\x1b[2J\n"), std::string::npos) << pipe.out;
}

}  // namespace
