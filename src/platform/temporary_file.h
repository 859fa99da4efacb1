// Files a run writes beside the ones it replaces, and the moments it must not be cut short in.
// Every temporary file is registered where a signal handler can read it: when SIGINT, SIGTERM or
// SIGHUP ends the run, the handler removes each one, waits for any section that must not be cut
// short to end, and then ends the process as the signal would (status 128 + N). SIGKILL cannot be
// caught; that is why the temporary files are named after the file they replace. On Windows
// there is no such handler: a run ended by Ctrl+C can leave its temporary files behind.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#ifndef _WIN32
#include <signal.h>
#endif

class TemporaryFile {
  public:
    // Creates a new, empty file named `prefix` followed by six random letters and digits, open
    // for writing with the permission bits `mode` less the process's mask; none, with errno set,
    // when that fails.
    static std::optional<TemporaryFile> Create(const std::string& prefix, int mode = 0600);

    TemporaryFile(TemporaryFile&& other) noexcept;
    TemporaryFile& operator=(TemporaryFile&&) = delete;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    // Closes the file and removes it unless it took another file's place.
    ~TemporaryFile();

    // The open file (a POSIX descriptor; on Windows a C runtime descriptor).
    int descriptor() const { return _descriptor; }
    const std::string& path() const { return _path; }
    // Writes every byte; false, with errno set, when a write fails.
    bool write(std::string_view bytes);
    // Gives the file what the existing file `target` is: its owner and group, its permission bits
    // and its extended attributes. False when any of it cannot be given (another user's file, a
    // set-group bit for a group the user is not in); the file may then be half made so. Call it
    // after the last write: a write by anyone but root clears a set-user bit. On Windows, where
    // replace() keeps the replaced file's attributes, there is nothing to give.
    bool takeIdentityOf(const std::string& target);
    // Reads the file's contents back from the start; none when that fails.
    std::optional<std::string> contents() const;
    // Flushes the contents to the disk and closes the file; false, with errno set, on failure.
    bool close();
    // Puts the file in the place of `target`, replacing it at once. False, with errno set, when
    // that fails; the file is then removed by the destructor as usual.
    bool replace(const std::string& target);

  private:
    TemporaryFile(std::string path, int descriptor, int slot);

    std::string _path;
    int _descriptor = -1;
    int _slot = -1;  // where the signal handler finds the path; -1: not registered
    bool _placed = false;
};

// While an object lives, SIGINT, SIGTERM and SIGHUP are held back on this thread, and the handler
// (running on another thread) waits for the object to end before it ends the process: for work
// that must finish once begun, such as writing a file in place.
class UninterruptedSection {
  public:
    UninterruptedSection();
    ~UninterruptedSection();
    UninterruptedSection(const UninterruptedSection&) = delete;
    UninterruptedSection& operator=(const UninterruptedSection&) = delete;

  private:
#ifndef _WIN32
    sigset_t _saved;  // the thread's signal mask before
#endif
};
