// LSP's base protocol: every message is a header block ("Content-Length: N", other fields
// allowed, each line ended by "\r\n", the block by an empty line) followed by N bytes of JSON.
// The reader takes bytes from any source and never gives up on bad input: a header it cannot use
// is reported and skipped, and reading goes on with the next header block.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

struct Frame {
    enum class Kind {
        Message,    // `body` holds one message's bytes
        Malformed,  // a header block (and perhaps its body) was unusable; `problem` says why
        End,        // the input has ended
    };
    Kind kind = Kind::End;
    std::string body;
    std::string problem;  // also set for a message whose header had something wrong besides
};

class MessageReader {
  public:
    // Fills up to `size` bytes and gives how many it read, waiting until at least one byte is
    // there; 0 means the input has ended.
    using Source = std::function<std::size_t(char* buffer, std::size_t size)>;

    // A body larger than this is skipped unread rather than held in memory.
    static constexpr std::size_t MAX_BODY = std::size_t(256) << 20;
    // A header line longer than this is not a header.
    static constexpr std::size_t MAX_HEADER_LINE = std::size_t(64) << 10;

    explicit MessageReader(Source source, std::size_t maxBody = MAX_BODY)
        : _source(std::move(source)), _maxBody(maxBody) {}

    // The next frame, reading as much as it needs.
    Frame next();
    // The next frame from the bytes already read; false, consuming nothing, when they do not
    // hold a whole one.
    bool nextBuffered(Frame& frame);
    // Reads once more from the source; false when the input has ended.
    bool fill();
    // The frame that closes the input, saying when bytes were left over.
    Frame endFrame() const;

  private:
    Source _source;
    std::size_t _maxBody;
    std::string _buffer;
    std::size_t _pos = 0;
    std::size_t _skipBytes = 0;  // of a body too large to keep
    bool _skipLine = false;      // the rest of a header line too long to keep
    bool _ended = false;
};

// The framed form of one message body.
std::string FrameMessage(std::string_view body);
