#include "kelp/kelp_stream.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "kelp/kelp_file_exception.h"

KelpStream::KelpStream(std::string bytes, std::string name)
    : _bytes(std::move(bytes)), _name(std::move(name)) {}

std::unique_ptr<KelpStream> KelpStream::OpenFile(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return nullptr;  // opens on Linux, reads fail
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return nullptr;
    std::string bytes;
    char chunk[8192];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.append(chunk, static_cast<size_t>(in.gcount()));
    }
    if (in.bad()) return nullptr;
    return std::make_unique<KelpStream>(std::move(bytes), path);
}

void KelpStream::seek(int64_t position) {
    if (position < 0) position = 0;
    _pos = std::min(static_cast<size_t>(position), _bytes.size());
}

unsigned char KelpStream::readByte() {
    if (eof()) {
        std::string where = _name.empty() ? "kelp text" : "kelp file \"" + _name + "\"";
        throw KelpFileException("Error reading " + where +
                                ": attempted to read past the end of the input (" +
                                std::to_string(_bytes.size()) + " bytes)");
    }
    return static_cast<unsigned char>(_bytes[_pos++]);
}

void KelpStream::close() {
    _bytes.clear();
    _bytes.shrink_to_fit();
    _pos = 0;
}
