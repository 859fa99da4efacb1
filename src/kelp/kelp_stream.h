// KelpStream: the seekable byte source the kelp loader reads, one byte per character. A file is
// read whole into memory when it is opened, so the loader's byte-by-byte reads stay cheap.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class KelpStream {
  public:
    // A stream over these bytes; `name` (a path, or empty) only serves error messages.
    explicit KelpStream(std::string bytes, std::string name = {});

    // The file's bytes, or nothing when it cannot be opened (missing, a directory, unreadable).
    static std::unique_ptr<KelpStream> OpenFile(const std::string& path);

    bool eof() const { return _pos >= _bytes.size(); }
    int64_t pos() const { return static_cast<int64_t>(_pos); }
    int64_t size() const { return static_cast<int64_t>(_bytes.size()); }
    // Moves to `position`, kept within 0 and size().
    void seek(int64_t position);
    // The next byte. At the end of the input this raises KelpFileException.
    unsigned char readByte();
    // Releases the bytes; any further read is a read past the end.
    void close();

    const std::string& name() const { return _name; }

  private:
    std::string _bytes;
    std::string _name;
    size_t _pos = 0;
};
