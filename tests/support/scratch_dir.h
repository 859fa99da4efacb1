// Scratch space for tests: a fresh directory under the temporary directory, removed with
// everything in it afterwards, and guards that put the current directory and TZ back.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "support/test_os.h"

class ScratchDir {
  public:
    // The canonical form, so expected paths match what the full form of a path gives.
    ScratchDir() : root_(test_os::MakeScratchDirectory("knurl_test_")) {}
    virtual ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(test_os::PathOf(root_), ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& root() const { return root_; }
    // The full path of `relative`, touching nothing.
    std::string path(const std::string& relative) const { return root_ + "/" + relative; }

    // Writes a file (creating its directories) with exactly these bytes; returns its full path.
    std::string file(const std::string& relative, const std::string& bytes = "") const {
        std::string full = path(relative);
        std::filesystem::create_directories(test_os::PathOf(full).parent_path());
        std::ofstream(test_os::PathOf(full), std::ios::binary | std::ios::trunc) << bytes;
        return full;
    }
    std::string dir(const std::string& relative) const {
        std::string full = path(relative);
        std::filesystem::create_directories(test_os::PathOf(full));
        return full;
    }
    std::string read(const std::string& relative) const {
        std::ifstream in(test_os::PathOf(path(relative)), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

  protected:
    // Takes over a folder made already (its canonical path); it is removed like any other.
    explicit ScratchDir(std::string root) : root_(std::move(root)) {}

  private:
    std::string root_;
};

class CurrentDirectoryGuard {
  public:
    CurrentDirectoryGuard() : saved_(std::filesystem::current_path()) {}
    explicit CurrentDirectoryGuard(const std::filesystem::path& dir) : CurrentDirectoryGuard() {
        std::filesystem::current_path(dir);
    }
    ~CurrentDirectoryGuard() { std::filesystem::current_path(saved_); }
    CurrentDirectoryGuard(const CurrentDirectoryGuard&) = delete;
    CurrentDirectoryGuard& operator=(const CurrentDirectoryGuard&) = delete;

  private:
    std::filesystem::path saved_;
};

// Sets an environment variable (or removes it, for nullptr) for the life of the object and puts
// the previous value back afterwards. Programs the test starts inherit it.
class EnvironmentGuard {
  public:
    EnvironmentGuard(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (old) saved_ = old;
        if (value)
            test_os::SetEnvironment(name, value);
        else
            test_os::UnsetEnvironment(name);
    }
    ~EnvironmentGuard() {
        if (had_)
            test_os::SetEnvironment(name_.c_str(), saved_.c_str());
        else
            test_os::UnsetEnvironment(name_.c_str());
    }
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

  private:
    std::string name_;
    bool had_ = false;
    std::string saved_;
};

// Sets TZ for the life of the object and puts the previous value back afterwards.
class TimeZoneGuard {
  public:
    explicit TimeZoneGuard(const char* tz) {
        const char* old = std::getenv("TZ");
        had_ = old != nullptr;
        if (old) saved_ = old;
        test_os::SetTimeZone(tz);
    }
    ~TimeZoneGuard() {
        if (had_)
            test_os::SetEnvironment("TZ", saved_.c_str());
        else
            test_os::UnsetEnvironment("TZ");
        test_os::ReadTimeZone();
    }

  private:
    bool had_ = false;
    std::string saved_;
};

inline void SetFileTime(const std::string& path, long seconds) {
    test_os::SetModificationTime(path, seconds);
}
