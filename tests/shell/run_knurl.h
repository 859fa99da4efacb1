// Runs the real knurl binary in a directory and captures its output and exit status.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

struct KnurlRun {
    std::string out;
    std::string err;
    int status = -1;
};

inline std::string shellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline std::string readWhole(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs `binary args...` with `directory` as the current directory.
inline KnurlRun runKnurlBinary(const std::string& binary, const std::string& directory,
                               const std::vector<std::string>& args) {
    const auto tmp = std::filesystem::temp_directory_path();
    std::string tag = std::to_string(::getpid());
    tag += '_';
    tag += std::to_string(std::rand());
    const auto outFile = tmp / (std::string("knurl_out_") += tag);
    const auto errFile = tmp / (std::string("knurl_err_") += tag);
    // Appended piece by piece: gcc 12 warns falsely (-Wrestrict) on "literal" + temporary.
    std::string command = "cd ";
    command += shellQuote(directory);
    command += " && ";
    command += shellQuote(binary);
    for (const auto& a : args) {
        command += ' ';
        command += shellQuote(a);
    }
    command += " >";
    command += shellQuote(outFile.string());
    command += " 2>";
    command += shellQuote(errFile.string());
    const int raw = std::system(command.c_str());
    KnurlRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = readWhole(outFile);
    run.err = readWhole(errFile);
    std::filesystem::remove(outFile);
    std::filesystem::remove(errFile);
    return run;
}

inline KnurlRun runKnurl(const std::string& directory, const std::vector<std::string>& args) {
    return runKnurlBinary(KNURL_BINARY, directory, args);
}
