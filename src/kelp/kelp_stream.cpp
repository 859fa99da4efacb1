/*
 * Holds the whole input in memory and hands it out byte by byte from a movable position.
 */
#include "kelp/kelp_stream.h"

#include <algorithm>

#include "kelp/kelp_file_exception.h"
#include "platform/platform.h"

KelpStream::KelpStream(std::string bytes, std::string name)
    : _bytes(std::move(bytes)), _name(std::move(name)) {}

std::unique_ptr<KelpStream> KelpStream::OpenFile(const std::string& path) {
    std::optional<std::string> bytes = Platform::ReadFile(path);
    if (!bytes) return nullptr;
    return std::make_unique<KelpStream>(std::move(*bytes), path);
}

void KelpStream::seek(int64_t position) {
    if (position < 0) position = 0;
    // The position stays between 0 and the size, so stepping back at the start remains at 0.
    _pos = std::min(static_cast<size_t>(position), _bytes.size());
}

unsigned char KelpStream::readByte() {
    if (eof()) {
        std::string where = _name.empty() ? "kelp text" : "kelp file \"" + _name + "\"";
        throw KelpFileException("Error reading " + where +
                                ": attempted to read past the end of the input (" +
                                std::to_string(_bytes.size()) + " bytes)");
    }
    // Unsigned, so bytes from 128 up stay positive and pass the loader's test for 32 or more.
    return static_cast<unsigned char>(_bytes[_pos++]);
}

void KelpStream::close() {
    _bytes.clear();
    _bytes.shrink_to_fit();
    // Reset along with the bytes, so the position never lies beyond them.
    _pos = 0;
}
