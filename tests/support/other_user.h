// Runs that file permissions must bind. Root passes every permission check, so as root such a
// run drops to the user "nobody" (Bounds::unprivileged). That user may reach nothing of the clone:
// a clone often lies under a private folder (a home folder, a `mktemp -d` folder, both mode 700),
// and the program under test lives in its build tree. OtherUserScratch is a scratch folder that
// "nobody" can reach, outside the build tree, with a copy of the program beside it; where there
// is no such place it says why, and the test skips the run with that reason.
//
// As an ordinary user (or on Windows) nothing drops: permissions bind already, and the folder is
// a plain scratch folder with the program used where it is.
#pragma once

#ifndef _WIN32
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "support/scratch_dir.h"
#include "support/test_os.h"

namespace other_user {

namespace fs = std::filesystem;

struct Account {
    unsigned uid = 0;
    unsigned gid = 0;
};

// Whether a run that permissions must bind needs another user: only root passes every check.
inline bool RunsAsRoot() {
#ifdef _WIN32
    return false;
#else
    return ::geteuid() == 0;
#endif
}

// The account of "nobody"; none where there is no such user.
inline std::optional<Account> Nobody() {
#ifdef _WIN32
    return std::nullopt;
#else
    const passwd* entry = ::getpwnam("nobody");
    if (entry == nullptr) return std::nullopt;
    return Account{unsigned(entry->pw_uid), unsigned(entry->pw_gid)};
#endif
}

// Why others cannot reach and run programs under `base` ("" when they can): every folder from the
// root down to it must let others search it, and its file system must allow running programs.
inline std::string WhyUnreachable([[maybe_unused]] const fs::path& base) {
#ifndef _WIN32
    std::error_code error;
    const fs::path full = fs::canonical(base, error);
    if (error) return base.string() + ": " + error.message();
    for (fs::path at = full;; at = at.parent_path()) {
        struct stat info {};
        if (::stat(at.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return at.string() + " is not a folder";
        if ((info.st_mode & S_IXOTH) == 0)
            return at.string() + " does not let other users in (mode " +
                   std::to_string((info.st_mode >> 6) & 7) +
                   std::to_string((info.st_mode >> 3) & 7) + std::to_string(info.st_mode & 7) + ")";
        if (at == at.root_path()) break;
    }
    struct statvfs volume {};
    if (::statvfs(full.c_str(), &volume) == 0 && (volume.f_flag & ST_NOEXEC) != 0)
        return full.string() + " lies on a file system mounted noexec";
#endif
    return "";
}

// The folder that scratch folders for another user go under: the temporary directory, else /tmp.
// On failure `why` tells what is wrong with both.
inline std::optional<fs::path> ReachableBase(std::string& why) {
    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error);
    std::string problems;
    for (const fs::path& base : {error ? fs::path("/tmp") : temporary, fs::path("/tmp")}) {
        const std::string problem = WhyUnreachable(base);
        if (problem.empty()) return base;
        if (problems.find(problem) == std::string::npos)
            problems += (problems.empty() ? "" : "; ") + problem;
    }
    why = "no folder that the user nobody can reach: " + problems;
    return std::nullopt;
}

}  // namespace other_user

// A scratch folder, and the program to run in it, for a run that file permissions must bind.
// While it lives, files and folders are made with the umask 022, so that what a test builds is
// readable by the other user unless the test takes the permission away on purpose.
class OtherUserScratch : public ScratchDir {
  public:
    explicit OtherUserScratch(const std::string& program) : OtherUserScratch(program, Setup()) {}
    ~OtherUserScratch() {
        if (!programFolder_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(programFolder_, ignored);
        }
#ifndef _WIN32
        ::umask(savedMask_);
#endif
    }

    // "" when the run can take place; otherwise why not, for the test to skip it with.
    const std::string& whyNot() const {
        return whyNot_;
    }
    // The program to run: a copy that the other user can run, or the original.
    const std::string& program() const {
        return program_;
    }

  private:
    struct Place {
        std::string root;
        std::string whyNot;
    };

    static Place Setup() {
        if (!other_user::RunsAsRoot()) return {test_os::MakeScratchDirectory("knurl_test_"), ""};
        if (!other_user::Nobody())
            return {test_os::MakeScratchDirectory("knurl_test_"), "there is no user nobody"};
        std::string why;
        const auto base = other_user::ReachableBase(why);
        if (!base) return {test_os::MakeScratchDirectory("knurl_test_"), why};
        return {OpenFolder(*base, "knurl_test_"), ""};
    }

    // A fresh folder under `base` that others may enter and read.
    static std::string OpenFolder(const std::filesystem::path& base, const std::string& prefix) {
        const std::string folder = test_os::MakeScratchDirectory(prefix, base);
        std::filesystem::permissions(folder, std::filesystem::perms(0755));
        return folder;
    }

    OtherUserScratch(const std::string& program, Place place)
        : ScratchDir(std::move(place.root)), whyNot_(std::move(place.whyNot)), program_(program) {
#ifndef _WIN32
        savedMask_ = ::umask(022);
#endif
        if (!whyNot_.empty() || !other_user::RunsAsRoot()) return;
        // Beside the scratch folder, not in it, so that a run over the whole folder does not see
        // it.
        programFolder_ =
            OpenFolder(std::filesystem::path(root()).parent_path(), "knurl_test_program_");
        const std::filesystem::path copy =
            std::filesystem::path(programFolder_) / std::filesystem::path(program).filename();
        std::filesystem::copy_file(program, copy);
        std::filesystem::permissions(copy, std::filesystem::perms(0755));
        program_ = copy.string();
    }

    std::string whyNot_;
    std::string program_;
    std::string programFolder_;
#ifndef _WIN32
    mode_t savedMask_ = 022;
#endif
};
