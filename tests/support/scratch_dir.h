// Scratch space for tests: a fresh directory under the temporary directory, removed with
// everything in it afterwards, and guards that put the current directory and TZ back.
#pragma once

#include <stdlib.h>
#include <sys/time.h>
#include <time.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class ScratchDir {
  public:
    ScratchDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "knurl_test_XXXXXX").string();
        // The canonical form, so expected paths match what the full form of a path gives.
        root_ = std::filesystem::canonical(::mkdtemp(pattern.data())).generic_string();
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& root() const { return root_; }
    // The full path of `relative`, touching nothing.
    std::string path(const std::string& relative) const { return root_ + "/" + relative; }

    // Writes a file (creating its directories) with exactly these bytes; returns its full path.
    std::string file(const std::string& relative, const std::string& bytes = "") const {
        std::string full = path(relative);
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream(full, std::ios::binary | std::ios::trunc) << bytes;
        return full;
    }
    std::string dir(const std::string& relative) const {
        std::string full = path(relative);
        std::filesystem::create_directories(full);
        return full;
    }
    std::string read(const std::string& relative) const {
        std::ifstream in(path(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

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

// Sets TZ for the life of the object and puts the previous value back afterwards.
class TimeZoneGuard {
  public:
    explicit TimeZoneGuard(const char* tz) {
        const char* old = ::getenv("TZ");
        had_ = old != nullptr;
        if (old) saved_ = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~TimeZoneGuard() {
        if (had_)
            ::setenv("TZ", saved_.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

  private:
    bool had_ = false;
    std::string saved_;
};

inline void SetFileTime(const std::string& path, long seconds) {
    timeval times[2] = {{seconds, 0}, {seconds, 0}};
    ::utimes(path.c_str(), times);
}
