#include "lsp/server_session.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "core/process_paths.h"
#include "lsp/file_uri.h"
#include "lsp/knurl_linter.h"
#include "platform/console.h"
#include "platform/path_ops.h"
#include "platform/platform.h"
#include "rules/rule_documentation.h"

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
                     const std::function<bool()>& outputClosed,
                     std::chrono::milliseconds rulesCheck) {
    const auto closed = [&] {
        if (!outputClosed || !outputClosed()) return false;
        server.log("the standard output was closed; the session ends");
        return true;
    };
    auto inbox = std::make_shared<Inbox>();
    auto reader = std::make_shared<MessageReader>(std::move(source));
    // The thread may be left waiting for input after the exit notification; it shares
    // ownership of what it uses, so it is let go rather than joined.
    std::thread(readFrames, inbox, reader).detach();

    for (;;) {
        std::deque<Frame> frames;
        bool quiet = false;
        {
            std::unique_lock<std::mutex> lock(inbox->mutex);
            quiet =
                !inbox->arrived.wait_for(lock, rulesCheck, [&] { return !inbox->frames.empty(); });
            frames.swap(inbox->frames);
        }
        if (quiet) {
            // Nothing from the client for a while: a rules file changed by another program
            // shows without a keystroke.
            server.checkRulesFiles();
            server.publishPending();
            if (closed()) return 1;
            continue;
        }
        std::vector<std::string> bodies;
        bool ended = false;
        for (Frame& frame : frames) {
            if (!frame.problem.empty()) server.log("input: " + frame.problem);
            if (frame.kind == Frame::Kind::Message) bodies.push_back(std::move(frame.body));
            if (frame.kind == Frame::Kind::End) ended = true;
        }
        server.handleBatch(bodies);
        if (closed()) return 1;
        if (server.exitRequested()) return server.exitStatus();
        if (ended) {
            server.log("the input ended without an exit notification");
            return server.exitStatus();
        }
        bool idle = false;
        {
            std::lock_guard<std::mutex> lock(inbox->mutex);
            idle = inbox->frames.empty();
        }
        if (idle) server.publishPending();
        if (closed()) return 1;
    }
}

namespace {

// docs/rules.md where an installed knurl has it (beside the binary, wherever the installed tree
// was moved, or where it was installed), or in the source tree of a build.
std::string rulesDocument() {
    const std::string& here = ProcessPaths::applicationDirectory();
    for (const std::string& path :
         {RealPath(here + "/../share/doc/knurl/rules.md"), std::string(RulesDocumentPath()),
          RealPath(here + "/../docs/rules.md")}) {
        if (FileType(path) == FILETYPE_FILE) return FileUriFromPath(path);
    }
    return "";
}

}  // namespace

int RunLanguageServer(const ServerIdentity& identity, const std::string& rulesFile,
                      const std::string& moduleDirectory) {
    // A client that goes away mid-write ends the session with status 1, not with SIGPIPE.
    Platform::IgnoreBrokenPipe();
    KnurlLinter linter(rulesFile, moduleDirectory);
    const LanguageServer::Log log = [](std::string_view line) {
        Console::WriteStderr("knurl: " + std::string(line) + "\n");
    };
    auto closed = std::make_shared<bool>(false);
    const LanguageServer::Send send = [closed](const std::string& body) {
        if (*closed) return;
        if (!Console::WriteStdout(FrameMessage(body)) || !Console::FlushStdout()) *closed = true;
    };
    LanguageServer server(linter, send, log, identity);
    server.setRulesDocument(rulesDocument());
    return RunServerSession(server, Console::ReadStdin, [closed] { return *closed; });
}
