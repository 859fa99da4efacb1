// Runs the real knurl binary in a directory and captures its output and exit status.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/line_feeds.h"
#include "support/scratch_dir.h"
#include "support/test_os.h"

struct KnurlRun {
    std::string out;
    std::string err;
    int status = -1;
};

// The text as one word of a POSIX shell command.
inline std::string shellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline std::string readWhole(const std::filesystem::path& p) {
    return test_os::ReadWholeFile(p);
}

// Runs `binary args...` with `directory` as the current directory and, when `inputFile` is
// given, that file as standard input.
inline KnurlRun runKnurlBinary(const std::string& binary, const std::string& directory,
                               const std::vector<std::string>& args,
                               const std::string& inputFile = "") {
    test_os::ProgramRun run = test_os::RunProgram(binary, directory, args, inputFile);
    return {WithLineFeeds(std::move(run.out)), std::move(run.err), run.status};
}

inline KnurlRun runKnurl(const std::string& directory, const std::vector<std::string>& args) {
    return runKnurlBinary(KNURL_BINARY, directory, args);
}

// How a run of knurl is set up beyond its arguments.
struct KnurlSetting {
    std::string environment;  // assignments put before the command, "NO_COLOR=1 TERM=dumb"
    std::string stdoutTo;     // a shell redirection of standard output (">/dev/full", ">&-")
                              // instead of a file that is read back
    bool terminal = false;    // standard output is a terminal (through script(1)); the
                              // terminal's "\r\n" line ends come back as "\n"
};

inline bool haveScriptCommand() {
    return std::system("command -v script >/dev/null 2>&1") == 0;
}

inline KnurlRun runKnurlWith(const std::string& directory, const std::vector<std::string>& args,
                             const KnurlSetting& setting) {
    // Nothing to set up: a plain run, which needs no POSIX shell.
    if (setting.environment.empty() && setting.stdoutTo.empty() && !setting.terminal)
        return runKnurl(directory, args);
    const auto tmp = std::filesystem::temp_directory_path();
    std::string tag = std::to_string(::getpid());
    tag += '_';
    tag += std::to_string(std::rand());
    const auto outFile = tmp / (std::string("knurl_out_") += tag);
    const auto errFile = tmp / (std::string("knurl_err_") += tag);
    std::string knurl = "cd ";
    knurl += shellQuote(directory);
    knurl += " && ";
    if (!setting.environment.empty()) {
        knurl += "env ";
        knurl += setting.environment;
        knurl += ' ';
    }
    knurl += shellQuote(KNURL_BINARY);
    for (const auto& a : args) {
        knurl += ' ';
        knurl += shellQuote(a);
    }
    knurl += " 2>";
    knurl += shellQuote(errFile.string());
    std::string command;
    if (setting.terminal) {
        command = "script -qfec ";
        command += shellQuote(knurl);
        command += " /dev/null </dev/null >";
        command += shellQuote(outFile.string());
    } else {
        command = knurl;
        command += ' ';
        command += setting.stdoutTo.empty() ? ">" + shellQuote(outFile.string()) : setting.stdoutTo;
    }
    const int raw = std::system(command.c_str());
    KnurlRun run;
    run.status = test_os::SystemStatus(raw);
    run.out = readWhole(outFile);
    run.err = readWhole(errFile);
    if (setting.terminal) {
        for (std::size_t at; (at = run.out.find("\r\n")) != std::string::npos;)
            run.out.erase(at, 1);
    }
    std::filesystem::remove(outFile);
    std::filesystem::remove(errFile);
    return run;
}

inline KnurlSetting stdoutTo(std::string redirect) {
    KnurlSetting setting;
    setting.stdoutTo = std::move(redirect);
    return setting;
}

inline KnurlSetting withEnvironment(std::string environment, bool terminal = false) {
    KnurlSetting setting;
    setting.environment = std::move(environment);
    setting.terminal = terminal;
    return setting;
}
