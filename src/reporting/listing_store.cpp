#include "reporting/listing_store.h"

#include <algorithm>

#include "core/errors.h"

ListingStore::ListingStore(std::size_t memoryLimit) : _memoryLimit(memoryLimit) {}

ListingStore::Piece ListingStore::add(std::string_view text) {
    const Piece piece{_size, text.size()};
    _size += text.size();
    // Once text went to the file, all later text goes there too, so the offsets stay in order.
    if (!_spill && (_spillFailed || _memory.size() + text.size() <= _memoryLimit)) {
        // Room for the whole limit at once: growing by doubling would copy and overshoot it.
        if (_memory.capacity() < _memoryLimit && !_spillFailed) _memory.reserve(_memoryLimit);
        _memory.append(text);
        return piece;
    }
    if (!_spill) {
        _spill.reset(std::tmpfile());
        if (!_spill) {
            // No temporary file to be had: the listing stays in memory, as it would anyway.
            _spillFailed = true;
            _memory.append(text);
            return piece;
        }
        // Written in large blocks: the stream's default is a page, and a size without a buffer
        // of its own is not heeded.
        _spillBuffer = std::make_unique<char[]>(kChunk);
        std::setvbuf(_spill.get(), _spillBuffer.get(), _IOFBF, kChunk);
        _spillAtEnd = true;
    }
    // A seek writes out what the stream holds, so it is made only after a read moved away.
    if ((!_spillAtEnd && std::fseek(_spill.get(), 0, SEEK_END) != 0) ||
        std::fwrite(text.data(), 1, text.size(), _spill.get()) != text.size())
        throw KnurlException("cannot keep the listing in a temporary file");
    _spillAtEnd = true;
    return piece;
}

std::string ListingStore::readSpilled(std::size_t offset, std::size_t size) const {
    std::string bytes(size, '\0');
    _spillAtEnd = false;
    if (std::fseek(_spill.get(), long(offset), SEEK_SET) != 0 ||
        std::fread(bytes.data(), 1, size, _spill.get()) != size)
        throw KnurlException("cannot read the listing back from its temporary file");
    return bytes;
}
