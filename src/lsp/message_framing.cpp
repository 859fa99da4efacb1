/*
 * Turns a stream of bytes into frames, and a body back into framed bytes. next() alternates
 * between nextBuffered(), which parses `_buffer` from `_pos` on, and fill(), which appends one
 * more chunk, until a frame comes out or the source runs dry. A parse that lacks bytes starts over
 * from `_pos` after the next fill, so `_pos` moves only past bytes that are done with. Input too
 * large to hold is noted in `_skipBytes` or `_skipLine` and dropped as it arrives, before parsing
 * resumes.
 */
#include "lsp/message_framing.h"

#include <algorithm>

#include "core/ascii_text.h"

namespace {

constexpr std::string_view CONTENT_LENGTH = "content-length";

// A Content-Length value: decimal digits only, at most twelve of them.
bool parseLength(std::string_view text, std::size_t& length) {
    text = TrimControl(text);
    // Twelve digits stay below 10^12, so the sum cannot overflow a 64-bit size_t.
    if (text.empty() || text.size() > 12) return false;
    length = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        length = length * 10 + static_cast<std::size_t>(c - '0');
    }
    return true;
}

// Where "Content-Length:" starts inside a line (a header glued to the end of a body that was
// longer than announced), or npos.
std::size_t findContentLength(std::string_view line) {
    const std::string lowered = AsciiLowered(line);
    std::size_t at = lowered.find(CONTENT_LENGTH);
    while (at != std::string::npos) {
        const std::size_t colon = lowered.find_first_not_of(' ', at + CONTENT_LENGTH.size());
        // A mention of the name without a colon is passed over: in "content-length x
        // Content-Length: 5" the second one is found.
        if (colon != std::string::npos && lowered[colon] == ':') return at;
        at = lowered.find(CONTENT_LENGTH, at + 1);
    }
    return std::string::npos;
}

// The start of a text the log shows. Built piece by piece: gcc 12 warns falsely (-Wrestrict) on
// "literal" + temporary.
std::string quoted(std::string_view text) {
    std::string out(1, '"');
    out += text.substr(0, 40);
    out += text.size() > 40 ? "...\"" : "\"";
    return out;
}

}  // namespace

Frame MessageReader::next() {
    Frame frame;
    while (!nextBuffered(frame))
        if (!fill()) return endFrame();
    return frame;
}

Frame MessageReader::endFrame() const {
    Frame frame;
    frame.kind = Frame::Kind::End;
    if (_pos < _buffer.size() || _skipBytes > 0) frame.problem = "the input ended inside a message";
    return frame;
}

bool MessageReader::nextBuffered(Frame& frame) {
    if (_skipBytes > 0) {
        // With 100 bytes to skip and 30 buffered, 30 go now and 70 stay for the next fill.
        const std::size_t count = std::min(_skipBytes, _buffer.size() - _pos);
        _pos += count;
        _skipBytes -= count;
        if (_skipBytes > 0) return false;
    }
    if (_skipLine) {
        const std::size_t newline = _buffer.find('\n', _pos);
        _pos = newline == std::string::npos ? _buffer.size() : newline + 1;
        if (newline == std::string::npos) return false;
        _skipLine = false;
    }

    frame = Frame();
    std::string problems;
    const auto note = [&](const std::string& text) {
        if (!problems.empty()) problems += "; ";
        problems += text;
    };
    bool sawHeader = false;
    bool haveLength = false;
    std::size_t length = 0;
    std::size_t at = _pos;
    for (;;) {
        const std::size_t newline = _buffer.find('\n', at);
        const std::size_t lineLength =
            (newline == std::string::npos ? _buffer.size() : newline) - at;
        // Tested before the missing newline is, so a line that never ends is given up once this
        // much is buffered instead of growing the buffer on and on.
        if (lineLength > MAX_HEADER_LINE) {
            // Whatever this is, it is no header; reading goes on after its end.
            _pos = newline == std::string::npos ? _buffer.size() : newline + 1;
            _skipLine = newline == std::string::npos;
            frame.kind = Frame::Kind::Malformed;
            frame.problem =
                "a header line longer than " + std::to_string(MAX_HEADER_LINE) + " bytes";
            return true;
        }
        if (newline == std::string::npos) return false;
        std::string_view line = std::string_view(_buffer).substr(at, newline - at);
        if (line.ends_with('\r')) line.remove_suffix(1);
        at = newline + 1;
        if (line.empty()) {
            if (sawHeader) break;
            // Blank lines are consumed at once, so trailing ones do not count as an unfinished
            // message at the end of the input.
            _pos = at;  // blank lines between messages
            continue;
        }
        sawHeader = true;
        const std::size_t colon = line.find(':');
        // A line named exactly Content-Length takes neither branch. In `{}Content-Length: 5` the
        // name differs, the header is found at 2, and `{}` is reported and cut off.
        if (colon != std::string_view::npos &&
            AsciiLowered(TrimControl(line.substr(0, colon))) != CONTENT_LENGTH) {
            const std::size_t glued = findContentLength(line);
            if (glued == std::string::npos) continue;  // another field, such as Content-Type
            note("bytes before a header: " + quoted(line.substr(0, glued)));
            line.remove_prefix(glued);
        } else if (colon == std::string_view::npos) {
            note("not a header: " + quoted(line));
            continue;
        }
        // The colon is looked up again because cutting the glued bytes may have removed the first
        // one, as with `{"a":1}Content-Length: 5`.
        const std::string_view value = line.substr(line.find(':') + 1);
        // The last Content-Length of a block decides, even when it is unusable and an earlier one
        // was fine.
        haveLength = parseLength(value, length);
        if (!haveLength) note("an unusable Content-Length " + quoted(TrimControl(value)));
    }

    if (!haveLength) {
        _pos = at;
        frame.kind = Frame::Kind::Malformed;
        note("a header without a usable Content-Length");
        frame.problem = problems;
        return true;
    }
    if (length > _maxBody) {
        _pos = at;
        // Only the header is consumed here; the next call drops the body, across several fills if
        // need be.
        _skipBytes = length;
        frame.kind = Frame::Kind::Malformed;
        note("a body of " + std::to_string(length) + " bytes, more than the " +
             std::to_string(_maxBody) + " allowed");
        frame.problem = problems;
        return true;
    }
    // `at` never exceeds the buffer's size, so the subtraction cannot wrap. `_pos` still stands at
    // the header, which is parsed again once more bytes are there.
    if (_buffer.size() - at < length) return false;
    frame.kind = Frame::Kind::Message;
    frame.body.assign(_buffer, at, length);
    frame.problem = problems;
    _pos = at + length;
    return true;
}

bool MessageReader::fill() {
    if (_ended) return false;
    if (_pos == _buffer.size()) {
        _buffer.clear();
        // The consumed front is erased only when nothing is left or it exceeds 64 KiB, which
        // spares moving the remaining bytes at every read.
        _pos = 0;
    } else if (_pos > (std::size_t(1) << 16)) {
        _buffer.erase(0, _pos);
        _pos = 0;
    }
    char chunk[1 << 16];
    const std::size_t count = _source ? _source(chunk, sizeof chunk) : 0;
    if (count == 0) {
        // The end is remembered, so the source is not asked again after it gave 0.
        _ended = true;
        return false;
    }
    _buffer.append(chunk, std::min(count, sizeof chunk));
    return true;
}

std::string FrameMessage(std::string_view body) {
    std::string framed = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    framed += body;
    return framed;
}
