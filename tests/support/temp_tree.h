// Scratch directories for tests: a fresh tree under the temporary directory that is
// removed afterwards, and a guard that restores the process's current directory.
#pragma once

#include <stdlib.h>
#include <sys/time.h>
#include <time.h>

#include <filesystem>
#include <fstream>
#include <string>

class TempTree {
  public:
    TempTree() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "knurl_test_XXXXXX").string();
        // The canonical form, so expected paths match what the full form of a path gives.
        root_ = std::filesystem::canonical(::mkdtemp(pattern.data())).string();
    }
    ~TempTree() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& root() const { return root_; }
    std::string path(const std::string& relative) const { return root_ + "/" + relative; }

    // Writes a file (creating its directories) with exactly these bytes; returns its full path.
    std::string file(const std::string& relative, const std::string& bytes = "") const {
        std::string full = path(relative);
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream(full, std::ios::binary) << bytes;
        return full;
    }
    std::string dir(const std::string& relative) const {
        std::string full = path(relative);
        std::filesystem::create_directories(full);
        return full;
    }

  private:
    std::string root_;
};

class CurrentDirectoryGuard {
  public:
    CurrentDirectoryGuard() : saved_(std::filesystem::current_path()) {}
    ~CurrentDirectoryGuard() { std::filesystem::current_path(saved_); }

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
