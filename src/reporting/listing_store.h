// The finished text of a listing while the scan still runs: kept in memory up to a limit, the rest
// in an anonymous temporary file, so that a large listing does not stay resident until it is
// printed. Pieces are read back by the place add() gave them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

class ListingStore {
  public:
    struct Piece {
        std::size_t offset = 0;
        std::size_t size = 0;
    };

    explicit ListingStore(std::size_t memoryLimit = std::size_t(8) << 20);

    Piece add(std::string_view text);
    // Hands the piece's bytes to `out` in chunks of at most a few hundred kilobytes.
    template <class Out>
    void read(Piece piece, Out&& out) const {
        std::size_t offset = piece.offset;
        std::size_t left = piece.size;
        if (offset < _memory.size()) {
            const std::size_t here = std::min(left, _memory.size() - offset);
            out(std::string_view(_memory).substr(offset, here));
            offset += here;
            left -= here;
        }
        std::string chunk;
        while (left > 0) {
            chunk = readSpilled(offset - _memory.size(), std::min(left, kChunk));
            out(std::string_view(chunk));
            offset += chunk.size();
            left -= chunk.size();
        }
    }
    std::size_t size() const { return _size; }

  private:
    static constexpr std::size_t kChunk = std::size_t(256) << 10;
    std::string readSpilled(std::size_t offset, std::size_t size) const;

    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::size_t _memoryLimit;
    mutable bool _spillAtEnd = false;  // the file's position is its end
    std::string _memory;
    std::unique_ptr<char[]> _spillBuffer;  // the file's stream buffer; outlives the file
    std::unique_ptr<std::FILE, Closer> _spill;
    bool _spillFailed = false;
    std::size_t _size = 0;
};
