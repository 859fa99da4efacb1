// A file that is written completely or not at all: the bytes go to a new temporary file beside
// the target, which takes the target's place only when every write, the final flush and the close
// succeeded. A reader of the target never sees half a report, and a failed run leaves an earlier
// one as it was.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

class OutputFile {
  public:
    explicit OutputFile(std::string target);
    // Removes the temporary file unless commit() succeeded.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the temporary file; false (see failure()) when it cannot be created.
    bool open();
    // False once a write has failed; later writes are dropped.
    bool write(std::string_view bytes);
    // Flushes and closes the temporary file and puts it in the target's place.
    bool commit();

    const std::string& target() const { return _target; }
    // Why the file could not be written, in the system's words; "" while nothing failed.
    const std::string& failure() const { return _failure; }

  private:
    bool fail();

    std::string _target;
    std::string _temporary;
    std::FILE* _file = nullptr;
    std::string _failure;
    bool _committed = false;
};
