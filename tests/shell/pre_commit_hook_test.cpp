// The pre-commit hook (.pre-commit-hooks.yaml at the root of the repository), run by Debian's
// pre-commit over a fixture repository: the staged BlitzMax files reach knurl as arguments, any
// offense fails the hook, and other files are not passed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "run_knurl.h"

namespace {

namespace fs = std::filesystem;

bool haveCommand(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

KnurlRun run(const std::string& program, const std::string& directory,
             const std::vector<std::string>& args) {
    test_os::ProgramRun done = test_os::RunProgram(program, directory, args);
    return {std::move(done.out), std::move(done.err), done.status};
}

TEST(PreCommitHookTest, FailsOnAnOffendingStagedFileAndPassesCleanOnes) {
    if (!test_os::POSIX_FILE_SYSTEM) GTEST_SKIP() << "the hook is run through a POSIX shell";
    if (!haveCommand("pre-commit") || !haveCommand("git"))
        GTEST_SKIP() << "pre-commit or git is not installed (.ci/run installs both)";
    ScratchDir dir;
    // A home of its own: pre-commit keeps its cache there and git reads no one's settings. The
    // hooks come from a local repository and git may use no other protocol, so nothing reaches
    // the network. The hook's "system" language runs the knurl on PATH: the one just built.
    EnvironmentGuard home("HOME", dir.dir("home").c_str());
    EnvironmentGuard cache("PRE_COMMIT_HOME", dir.path("cache").c_str());
    EnvironmentGuard xdg("XDG_CONFIG_HOME", dir.dir("home/.config").c_str());
    EnvironmentGuard noSystem("GIT_CONFIG_NOSYSTEM", "1");
    EnvironmentGuard protocols("GIT_ALLOW_PROTOCOL", "file");
    EnvironmentGuard author("GIT_AUTHOR_NAME", "knurl test");
    EnvironmentGuard authorMail("GIT_AUTHOR_EMAIL", "test@knurl.invalid");
    EnvironmentGuard committer("GIT_COMMITTER_NAME", "knurl test");
    EnvironmentGuard committerMail("GIT_COMMITTER_EMAIL", "test@knurl.invalid");
    const std::string path = fs::path(KNURL_BINARY).parent_path().string() + ":" +
                             (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    EnvironmentGuard knurlFirst("PATH", path.c_str());

    // The hooks file as it is in this tree, committed in a repository of its own, so that the
    // test does not depend on the state of the clone it runs in.
    const std::string hooks = dir.dir("hooks");
    fs::copy_file(KNURL_SOURCE_DIR "/.pre-commit-hooks.yaml", hooks + "/.pre-commit-hooks.yaml");
    for (const std::vector<std::string>& git :
         {std::vector<std::string>{"init", "-q"}, {"add", "."}, {"commit", "-q", "-m", "hooks"}})
        ASSERT_EQ(run("git", hooks, git).status, 0) << git[0];

    // The project: an offending file, two clean ones (one with the extension in capitals) and
    // a text file that would offend if knurl were given it.
    const std::string project = dir.dir("project");
    dir.file("project/bad.bmx", "Type Foo\nEnd Type\n");
    dir.file("project/clean.bmx", "Local a:Int = 1\n");
    dir.file("project/Upper.BMX", "Local b:Int = 2\n");
    dir.file("project/notes.txt", "Type Foo\nEnd Type\n");
    for (const std::vector<std::string>& git :
         {std::vector<std::string>{"init", "-q"}, {"add", "."}})
        ASSERT_EQ(run("git", project, git).status, 0) << git[0];

    const KnurlRun all = run("pre-commit", project, {"try-repo", hooks, "knurl", "--all-files"});
    EXPECT_EQ(all.status, 1) << all.out << all.err;
    EXPECT_NE(all.out.find("Failed"), std::string::npos) << all.out;
    EXPECT_NE(all.out.find("Inspecting 3 files"), std::string::npos) << all.out;
    EXPECT_NE(all.out.find("bad.bmx:1:6: C: Type name `Foo` should start with T"),
              std::string::npos)
        << all.out;
    EXPECT_EQ(all.out.find("notes.txt"), std::string::npos) << all.out;

    const KnurlRun clean = run("pre-commit", project,
                               {"try-repo", hooks, "knurl", "--files", "clean.bmx", "notes.txt"});
    EXPECT_EQ(clean.status, 0) << clean.out << clean.err;
    EXPECT_NE(clean.out.find("Passed"), std::string::npos) << clean.out;
}

}  // namespace
