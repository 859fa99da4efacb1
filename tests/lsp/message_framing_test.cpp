/*
 * Runs framed input through a MessageReader and compares the frames that come back with short
 * texts. Most inputs sit in one table that goes through sourceOf and framesOf, in large pieces
 * and, for the shorter inputs, again byte by byte, so that a frame cannot depend on where a read
 * happened to end. A second test drives nextBuffered and fill by hand and counts the calls to the
 * source. The last one checks FrameMessage, the writing side, against the same literal that the
 * reading tests take as input.
 */
#include "lsp/message_framing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A source that hands out `input` in pieces of at most `piece` bytes.
MessageReader::Source sourceOf(std::string input, std::size_t piece) {
    // The lambda is not mutable, so its captures are const; behind a pointer the position can
    // still advance, and copies of the source share it.
    auto at = std::make_shared<std::size_t>(0);
    return [input = std::move(input), piece, at](char* buffer, std::size_t size) {
        // At the end of the input the last term is 0, and returning 0 is how the source reports
        // the end. An input of 28 bytes in pieces of 10 gives 10, 10, 8 and then 0.
        const std::size_t count = std::min({piece, size, input.size() - *at});
        std::copy_n(input.data() + *at, count, buffer);
        *at += count;
        return count;
    };
}

// The frames as text: "M:<body>" for a message, "X" for a malformed block, "E" for the end; a
// "!" after the letter when a problem was noted.
constexpr std::size_t kMaxBody = 100;

// The End frame is recorded before the return, so each expected list closes with "E" or "E!".
std::vector<std::string> framesOf(const std::string& input, std::size_t piece) {
    MessageReader reader(sourceOf(input, piece), kMaxBody);
    std::vector<std::string> out;
    for (;;) {
        const Frame frame = reader.next();
        std::string text = frame.kind == Frame::Kind::Message     ? "M"
                           : frame.kind == Frame::Kind::Malformed ? "X"
                                                                  : "E";
        // The mark does not depend on the kind: a message found after a stray line is still
        // delivered, as "M!:".
        if (!frame.problem.empty()) text += "!";
        if (frame.kind == Frame::Kind::Message) text += ":" + frame.body;
        out.push_back(text);
        if (frame.kind == Frame::Kind::End) return out;
    }
}

struct Case {
    const char* name;
    std::string input;
    std::vector<std::string> frames;
};

// The 7 is the byte count of the body, braces and quotes included; a change to the body needs a
// new number here.
const std::string kOne = "Content-Length: 7\r\n\r\n{\"a\":1}";
const std::string kTwo = "Content-Length: 7\r\n\r\n{\"b\":2}";

TEST(MessageFraming, SplitsTheInputIntoMessages) {
    // At 101 bytes this is one over the limit that framesOf passes. The reader must still consume
    // the body it does not keep, or it would not find the message behind it.
    const std::string big(kMaxBody + 1, 'x');
    const Case cases[] = {
        {"two messages", kOne + kTwo, {"M:{\"a\":1}", "M:{\"b\":2}", "E"}},
        {"no input", "", {"E"}},
        {"other fields, any case, bare line feeds",
         "content-length:7\nContent-Type: application/vscode-jsonrpc; charset=utf-8\n\n{\"a\":1}",
         {"M:{\"a\":1}", "E"}},
        {"blank lines between messages",
         "\r\n\r\n" + kOne + "\r\n" + kTwo,
         {"M:{\"a\":1}", "M:{\"b\":2}", "E"}},
        {"a body with line feeds and a multi-byte character",
         "Content-Length: 7\r\n\r\n[\n\"\xC3\xA9\"]",
         {"M:[\n\"\xC3\xA9\"]", "E"}},
        {"an empty body", "Content-Length: 0\r\n\r\n" + kOne, {"M:", "M:{\"a\":1}", "E"}},
        {"no Content-Length", "Content-Type: x\r\n\r\n" + kOne, {"X!", "M:{\"a\":1}", "E"}},
        {"a length that is no number",
         "Content-Length: seven\r\n\r\n" + kOne,
         {"X!", "M:{\"a\":1}", "E"}},
        {"a negative length", "Content-Length: -7\r\n\r\n" + kOne, {"X!", "M:{\"a\":1}", "E"}},
        {"a length too long to be one",
         "Content-Length: 99999999999999999999\r\n\r\n" + kOne,
         {"X!", "M:{\"a\":1}", "E"}},
        {"a line that is not a header", "hello\r\n" + kOne, {"M!:{\"a\":1}", "E"}},
        // A body longer than announced leaves its tail before the next header.
        {"a header glued to a body's tail",
         "Content-Length: 5\r\n\r\n{\"a\":1}" + kTwo,
         {"M:{\"a\":", "M!:{\"b\":2}", "E"}},
        {"a body too large to keep is skipped",
         "Content-Length: " + std::to_string(big.size()) + "\r\n\r\n" + big + kOne,
         {"X!", "M:{\"a\":1}", "E"}},
        {"a header line too long",
         std::string(MessageReader::MAX_HEADER_LINE + 10, 'h') + "\r\n" + kOne,
         {"X!", "M:{\"a\":1}", "E"}},
        {"the input ends inside a body", "Content-Length: 50\r\n\r\n{\"a\"", {"E!"}},
        {"the input ends inside a header", kOne + "Content-Len", {"M:{\"a\":1}", "E!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(framesOf(c.input, 1 << 16), c.frames);
        // A piece of one byte costs a call to the source for each byte, so very long inputs run in
        // large pieces only.
        if (c.input.size() < 10000) {
            EXPECT_EQ(framesOf(c.input, 1), c.frames);  // byte by byte
        }
    }
}

TEST(MessageFraming, BufferedFramesAreTakenWithoutReading) {
    int reads = 0;
    const std::string input = kOne + kTwo + "Content-Length: 7\r\n\r\n{";
    MessageReader reader([&](char* buffer, std::size_t size) -> std::size_t {
        // Only the first call delivers bytes and nothing resumes after it, so the buffer offered
        // must hold all 78 bytes: two messages of 28 and an unfinished one of 22. Later calls
        // report the end.
        if (reads++ > 0) return 0;
        std::copy_n(input.data(), std::min(size, input.size()), buffer);
        return std::min(size, input.size());
    });
    Frame frame;
    // Input is waiting in the source, but nothing was read yet, and nextBuffered must not fetch
    // it.
    EXPECT_FALSE(reader.nextBuffered(frame));
    ASSERT_TRUE(reader.fill());
    ASSERT_TRUE(reader.nextBuffered(frame));
    EXPECT_EQ(frame.body, "{\"a\":1}");
    ASSERT_TRUE(reader.nextBuffered(frame));
    EXPECT_EQ(frame.body, "{\"b\":2}");
    EXPECT_FALSE(reader.nextBuffered(frame));  // the third is not whole yet
    EXPECT_EQ(reads, 1);
    // The source now returns 0, so fill gives false. The rest of the third message is still
    // buffered, which is why the end frame carries a problem.
    EXPECT_FALSE(reader.fill());
    EXPECT_FALSE(reader.endFrame().problem.empty());
}

TEST(MessageFraming, FramesABody) {
    EXPECT_EQ(FrameMessage("{\"a\":1}"), kOne);
    EXPECT_EQ(FrameMessage(""), "Content-Length: 0\r\n\r\n");
}

}  // namespace
