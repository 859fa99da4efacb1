#include "lsp/server_session.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "lsp/knurl_linter.h"
#include "platform/console.h"

namespace {

// What the reading thread hands to the server.
struct Inbox {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<Frame> frames;
    bool ended = false;
};

void readFrames(const std::shared_ptr<Inbox>& inbox, const std::shared_ptr<MessageReader>& reader) {
    for (;;) {
        // Every whole frame already read goes over at once: a burst of changes that arrived
        // together is then answered with one inspection.
        std::deque<Frame> group;
        Frame frame;
        while (reader->nextBuffered(frame))
            group.push_back(std::move(frame));
        const bool more = group.empty() ? reader->fill() : true;
        {
            std::lock_guard<std::mutex> lock(inbox->mutex);
            for (Frame& f : group)
                inbox->frames.push_back(std::move(f));
            if (!more) {
                inbox->frames.push_back(reader->endFrame());
                inbox->ended = true;
            }
        }
        inbox->arrived.notify_one();
        if (!more) return;
    }
}

}  // namespace

int RunServerSession(LanguageServer& server, MessageReader::Source source,
                     const LanguageServer::Log& log) {
    auto inbox = std::make_shared<Inbox>();
    auto reader = std::make_shared<MessageReader>(std::move(source));
    // The thread may be left waiting for input after the exit notification; it shares
    // ownership of what it uses, so it is let go rather than joined.
    std::thread(readFrames, inbox, reader).detach();

    for (;;) {
        std::deque<Frame> frames;
        {
            std::unique_lock<std::mutex> lock(inbox->mutex);
            inbox->arrived.wait(lock, [&] { return !inbox->frames.empty(); });
            frames.swap(inbox->frames);
        }
        std::vector<std::string> bodies;
        bool ended = false;
        for (Frame& frame : frames) {
            if (!frame.problem.empty()) log("input: " + frame.problem);
            if (frame.kind == Frame::Kind::Message) bodies.push_back(std::move(frame.body));
            if (frame.kind == Frame::Kind::End) ended = true;
        }
        server.handleBatch(bodies);
        if (server.exitRequested()) return server.exitStatus();
        if (ended) {
            log("the input ended without an exit notification");
            return server.exitStatus();
        }
        bool idle = false;
        {
            std::lock_guard<std::mutex> lock(inbox->mutex);
            idle = inbox->frames.empty();
        }
        if (idle) server.publishPending();
    }
}

int RunLanguageServer(const ServerIdentity& identity, const std::string& rulesFile) {
    KnurlLinter linter(rulesFile);
    const LanguageServer::Log log = [](std::string_view line) {
        Console::WriteStderr("knurl: " + std::string(line) + "\n");
    };
    const LanguageServer::Send send = [](const std::string& body) {
        Console::WriteStdout(FrameMessage(body));
        Console::FlushStdout();
    };
    LanguageServer server(linter, send, log, identity);
    return RunServerSession(server, Console::ReadStdin, log);
}
