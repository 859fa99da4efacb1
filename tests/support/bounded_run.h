// Runs a program under limits the harness enforces: CPU seconds (RLIMIT_CPU), address space
// (RLIMIT_AS, left off under AddressSanitizer, which reserves far more than it uses) and a wall
// time after which the child is killed, for a program stuck waiting. A run that hits a limit is
// reported as such instead of hanging or exhausting the machine.
#pragma once

#ifndef _WIN32
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/line_feeds.h"
#include "support/other_user.h"
#include "support/test_os.h"

struct BoundedRun {
    std::string out;
    std::string err;
    int status = -1;      // the exit status; -1 when the program did not exit by itself
    int signal = 0;       // the signal that ended it (SIGXCPU: out of CPU time)
    bool killed = false;  // still running at the wall limit
};

inline bool RunsUnderAddressSanitizer();

// Generous for any linear run, even under the sanitizers; a quadratic or endless one needs far
// more.
struct Bounds {
    int cpuSeconds = RunsUnderAddressSanitizer() ? 60 : 20;
    int memoryMegabytes = 1024;
    int wallSeconds = RunsUnderAddressSanitizer() ? 100 : 60;
    // Run as the unprivileged user "nobody" when started as root, so that file permissions
    // bind the program as they bind a user. That user must reach the program and the folder it
    // runs in: see OtherUserScratch.
    bool unprivileged = false;
    // Set in the program's environment over this process's own.
    std::vector<std::pair<std::string, std::string>> environment;
    // Called with the program's process id once it has started, before the harness waits for it.
    std::function<void(int pid)> meanwhile;
};

inline bool RunsUnderAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

// The limits are POSIX resource limits. Where there are none (Windows) the program runs without
// them, bounded only by the test's own time limit, and tests that need a limit to take effect
// are skipped.
#ifdef _WIN32
inline constexpr bool BOUNDED_RUNS = false;

inline BoundedRun RunBounded(const std::string& program, const std::vector<std::string>& args,
                             const std::string& directory, const std::string&, Bounds = {}) {
    test_os::ProgramRun plain = test_os::RunProgram(program, directory, args);
    BoundedRun run;
    run.out = WithLineFeeds(std::move(plain.out));
    run.err = std::move(plain.err);
    run.status = plain.status;
    return run;
}
#else
inline constexpr bool BOUNDED_RUNS = true;

// Runs `program args...` in `directory` with standard input empty; output goes to files beside
// the scratch directory `scratch`.
inline BoundedRun RunBounded(const std::string& program, const std::vector<std::string>& args,
                             const std::string& directory, const std::string& scratch,
                             Bounds bounds = {}) {
    const std::string outPath = scratch + "/bounded.out";
    const std::string errPath = scratch + "/bounded.err";
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (std::string& a : argv)
        pointers.push_back(a.data());
    pointers.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        bool replaced = false;
        for (const auto& [name, value] : bounds.environment)
            replaced = replaced || text.starts_with(name + "=");
        if (!replaced) environment.push_back(text);
    }
    for (const auto& [name, value] : bounds.environment)
        environment.push_back(name + "=" + value);
    std::vector<char*> environmentPointers;
    for (std::string& entry : environment)
        environmentPointers.push_back(entry.data());
    environmentPointers.push_back(nullptr);

    // Looked up before the fork: the child only calls what is safe there.
    const std::optional<other_user::Account> nobody =
        bounds.unprivileged ? other_user::Nobody() : std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || ::chdir(directory.c_str()) != 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        const rlimit cpu = {rlim_t(bounds.cpuSeconds), rlim_t(bounds.cpuSeconds + 1)};
        ::setrlimit(RLIMIT_CPU, &cpu);
        if (!RunsUnderAddressSanitizer()) {
            const rlim_t bytes = rlim_t(bounds.memoryMegabytes) << 20;
            const rlimit memory = {bytes, bytes};
            ::setrlimit(RLIMIT_AS, &memory);
        }
        if (bounds.unprivileged && ::geteuid() == 0 &&
            (!nobody || ::setgroups(0, nullptr) != 0 || ::setgid(nobody->gid) != 0 ||
             ::setuid(nobody->uid) != 0))
            ::_exit(126);
        // The program meets the signals as it would started from a terminal, whatever this
        // process was started to ignore or hold back.
        for (int signal : {SIGINT, SIGTERM, SIGHUP})
            ::signal(signal, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execve(program.c_str(), pointers.data(), environmentPointers.data());
        ::_exit(127);
    }
    if (bounds.meanwhile) bounds.meanwhile(int(child));

    BoundedRun run;
    int raw = 0;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(bounds.wallSeconds);
    for (;;) {
        const pid_t done = ::waitpid(child, &raw, WNOHANG);
        if (done == child) break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &raw, 0);
            run.killed = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) run.signal = WTERMSIG(raw);
    auto slurp = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    run.out = slurp(outPath);
    run.err = slurp(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return run;
}
#endif
