// A file that is written completely or not at all: the bytes go to a new temporary file beside
// the target, which takes the target's place only when every write, the final flush and the close
// succeeded. A reader of the target never sees half a report, and a failed run leaves an earlier
// one as it was. As with a shell's redirection, a link is written through (the link stays), an
// existing file keeps its owner, group, mode and extended attributes, a file of several hard
// links is written in place at the end so that every name sees the report, and a file the user
// may not write is an error.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "platform/temporary_file.h"

class OutputFile {
  public:
    explicit OutputFile(std::string target);
    // Removes the temporary file unless commit() succeeded.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the temporary file; false (see failure()) when it cannot be created or the target
    // cannot be written.
    bool open();
    // False once a write has failed; later writes are dropped.
    bool write(std::string_view bytes);
    // Flushes and closes the temporary file and puts it in the target's place.
    bool commit();

    const std::string& target() const { return _target; }
    // Why the file could not be written, in the system's words; "" while nothing failed.
    const std::string& failure() const { return _failure; }

  private:
    bool fail(int error);
    bool flush();
    // Copies what was written into the existing file itself, for a file that a new one cannot
    // replace without losing what it is.
    bool writeInPlace();

    std::string _target;
    std::string _destination;  // the file written: the target, or where its links lead
    std::optional<TemporaryFile> _temporary;
    std::FILE* _direct = nullptr;  // a device or a pipe, written as it is
    std::string _buffer;
    std::string _failure;
};
