// Whole sessions: the server behind its reading thread, and the real binary on a pipe.
#include "lsp/server_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "lsp_test_support.h"
#include "shell/run_knurl.h"
#include "support/scratch_dir.h"

namespace {

std::string framed(const std::vector<Json>& messages) {
    std::string out;
    for (const Json& m : messages)
        out += FrameMessage(m.dump());
    return out;
}

Json request(int id, const std::string& method, const Json& params = Json::object()) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}};
}

Json notification(const std::string& method, const Json& params = Json::object()) {
    return {{"jsonrpc", "2.0"}, {"method", method}, {"params", params}};
}

// The bodies of a framed output.
std::vector<Json> messagesOf(const std::string& output) {
    std::vector<Json> out;
    MessageReader reader([&, at = std::size_t(0)](char* buffer, std::size_t size) mutable {
        const std::size_t count = std::min(size, output.size() - at);
        std::copy_n(output.data() + at, count, buffer);
        at += count;
        return count;
    });
    for (Frame f = reader.next(); f.kind != Frame::Kind::End; f = reader.next()) {
        EXPECT_EQ(f.kind, Frame::Kind::Message) << f.problem;
        Json message = Json::parse(f.body);
        if (message.value("method", "") != "window/logMessage") out.push_back(std::move(message));
    }
    return out;
}

// What the server sent, shared with the reading thread's source, which waits for a diagnostics
// notification before it hands over the end of the session.
struct Outbox {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Json> sent;

    bool waitForDiagnostics() {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [&] {
            for (const Json& m : sent)
                if (m.value("method", "") == "textDocument/publishDiagnostics") return true;
            return false;
        });
    }
};

TEST(ServerSession, DiagnosticsArePublishedOnceTheInputIsQuiet) {
    auto outbox = std::make_shared<Outbox>();
    WordLinter linter;
    std::vector<std::string> logged;
    LanguageServer server(
        linter,
        [outbox](const std::string& body) {
            std::lock_guard<std::mutex> lock(outbox->mutex);
            outbox->sent.push_back(Json::parse(body));
            outbox->changed.notify_all();
        },
        [&](std::string_view line) { logged.emplace_back(line); });

    const std::string uri = "file:///game/main.bmx";
    const Json change = {{"textDocument", {{"uri", uri}, {"version", 2}}},
                         {"contentChanges", {{{"text", "so bad\n"}}}}};
    // The opening and two changes arrive as one piece; the end comes once diagnostics are out.
    std::vector<std::string> pieces = {
        framed({request(1, "initialize", {{"capabilities", Json::object()}}),
                notification("initialized"),
                notification("textDocument/didOpen",
                             {{"textDocument", {{"uri", uri}, {"version", 1}, {"text", "bad\n"}}}}),
                notification("textDocument/didChange", change)}) +
            "Content-Length: x\r\n\r\n",  // a bad header on the way
        framed({request(2, "shutdown"), notification("exit")}),
    };
    auto source = [outbox, pieces, next = std::size_t(0)](char* buffer, std::size_t size) mutable {
        if (next == 1 && !outbox->waitForDiagnostics()) return std::size_t(0);
        if (next >= pieces.size()) return std::size_t(0);
        const std::string& piece = pieces[next++];
        const std::size_t count = std::min(size, piece.size());
        std::copy_n(piece.data(), count, buffer);
        return count;
    };
    EXPECT_EQ(RunServerSession(server, source), 0);

    std::lock_guard<std::mutex> lock(outbox->mutex);
    std::vector<Json> published;
    for (const Json& m : outbox->sent)
        if (m.value("method", "") == "textDocument/publishDiagnostics")
            published.push_back(m["params"]);
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published[0]["version"], 2);
    EXPECT_EQ(linter.inspections, 1);
    EXPECT_EQ(linter.lastText, "so bad\n");
    EXPECT_FALSE(logged.empty());  // the bad header
    bool toldTheClient = false;
    for (const Json& m : outbox->sent)
        toldTheClient =
            toldTheClient ||
            (m.value("method", "") == "window/logMessage" &&
             m["params"]["message"].get<std::string>().find("Content-Length") != std::string::npos);
    EXPECT_TRUE(toldTheClient);
}

// A rules file written by another program, with no word from the client, shows while the input
// is quiet.
TEST(ServerSession, ARulesFileChangedOnDiskShowsWithoutAKeystroke) {
    auto outbox = std::make_shared<Outbox>();
    WordLinter linter;
    LanguageServer server(
        linter,
        [outbox](const std::string& body) {
            std::lock_guard<std::mutex> lock(outbox->mutex);
            outbox->sent.push_back(Json::parse(body));
            outbox->changed.notify_all();
        },
        [](std::string_view) {});
    const auto published = [&] {
        std::lock_guard<std::mutex> lock(outbox->mutex);
        int count = 0;
        for (const Json& m : outbox->sent)
            count += m.value("method", "") == "textDocument/publishDiagnostics";
        return count;
    };
    std::vector<std::string> pieces = {
        framed({request(1, "initialize", {{"capabilities", Json::object()}}),
                notification(
                    "textDocument/didOpen",
                    {{"textDocument",
                      {{"uri", "file:///game/main.bmx"}, {"version", 1}, {"text", "bad\n"}}}})}),
        framed({request(2, "shutdown"), notification("exit")}),
    };
    // The stamp changes once the document was published; the end comes once it was published
    // again.
    // The reading thread outlives the session: what it reads after the end must be its own.
    auto source = [outbox, pieces, &linter, next = std::size_t(0)](char* buffer,
                                                                   std::size_t size) mutable {
        if (next == 1) {
            if (!outbox->waitForDiagnostics()) return std::size_t(0);
            ++linter.stampVersion;
            std::unique_lock<std::mutex> lock(outbox->mutex);
            outbox->changed.wait_for(lock, std::chrono::seconds(20), [&] {
                int count = 0;
                for (const Json& m : outbox->sent)
                    count += m.value("method", "") == "textDocument/publishDiagnostics";
                return count == 2;
            });
        }
        if (next >= pieces.size()) return std::size_t(0);
        const std::string& piece = pieces[next++];
        const std::size_t count = std::min(size, piece.size());
        std::copy_n(piece.data(), count, buffer);
        return count;
    };
    EXPECT_EQ(RunServerSession(server, source, {}, std::chrono::milliseconds(20)), 0);
    EXPECT_EQ(published(), 2);
    EXPECT_EQ(linter.inspections, 2);
}

// The real binary, its input through a pipe.
KnurlRun runServer(const std::string& input) {
    ScratchDir dir;
    dir.file("input", input);
    // Without sh (Windows) the input comes straight from the file.
    if (!test_os::POSIX_FILE_SYSTEM)
        return runKnurlBinary(KNURL_BINARY, dir.root(), {"--lsp"}, dir.path("input"));
    return runKnurlBinary("sh", dir.root(), {"-c", "cat input | \"$0\" --lsp", KNURL_BINARY});
}

TEST(ServerSession, ExitStatusTellsWhetherTheServerWasShutDown) {
    struct Case {
        const char* name;
        std::vector<Json> messages;
        int status;
    };
    const Json init = request(1, "initialize", {{"capabilities", Json::object()}});
    const Case cases[] = {
        {"shutdown, then exit", {init, request(2, "shutdown"), notification("exit")}, 0},
        {"exit without shutdown", {init, notification("exit")}, 1},
        {"the input ends without exit", {init}, 1},
        {"exit before initialize", {notification("exit")}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KnurlRun run = runServer(framed(c.messages));
        EXPECT_EQ(run.status, c.status) << run.err;
    }
}

TEST(ServerSession, AnUnreadableRulesFileEndsTheSessionBeforeItStarts) {
    ScratchDir dir;
    const KnurlRun run =
        runKnurlBinary(KNURL_BINARY, dir.root(), {"--lsp", "--rules=" + dir.path("missing.ini")});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("missing.ini"), std::string::npos) << run.err;
}

TEST(ServerSession, BadInputIsAnsweredAndTheServerGoesOn) {
    const std::string input =
        "Content-Length: nine\r\n\r\n" + FrameMessage("not json") +
        FrameMessage("{\"jsonrpc\":\"2.0\",\"id\":5}") +
        framed({request(1, "initialize", {{"capabilities", Json::object()}}),
                request(2, "knurl/unknown"), request(3, "shutdown"), notification("exit")});
    const KnurlRun run = runServer(input);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<Json> replies = messagesOf(run.out);
    ASSERT_EQ(replies.size(), 5u) << run.out;
    EXPECT_EQ(replies[0]["error"]["code"], LanguageServer::PARSE_ERROR);
    EXPECT_EQ(replies[1]["error"]["code"], LanguageServer::INVALID_REQUEST);
    EXPECT_EQ(replies[1]["id"], 5);
    EXPECT_EQ(replies[2]["result"]["serverInfo"]["name"], "knurl");
    EXPECT_EQ(replies[3]["error"]["code"], LanguageServer::METHOD_NOT_FOUND);
    EXPECT_EQ(replies[4]["id"], 3);
    // The log is on standard error, one line per problem.
    EXPECT_NE(run.err.find("Content-Length"), std::string::npos);
    EXPECT_NE(run.err.find("not JSON"), std::string::npos);
}

// A client that closes the server's output: the server notices at its next write and ends with
// status 1, not by SIGPIPE, even though the input asks for a clean shutdown.
TEST(ServerSession, AClosedOutputEndsTheSessionWithStatusOne) {
    if (!test_os::POSIX_FILE_SYSTEM) GTEST_SKIP() << "needs sh and pipes";
    ScratchDir dir;
    dir.file("input", framed({request(1, "initialize", {{"capabilities", Json::object()}}),
                              request(2, "shutdown"), notification("exit")}));
    // The reader of the output ends at once; the input comes once it has gone.
    const KnurlRun run = runKnurlBinary(
        "sh", dir.root(),
        {"-c", "{ { sleep 1; cat input; } | \"$0\" --lsp; echo \"status $?\" >&2; } | true",
         KNURL_BINARY});
    EXPECT_NE(run.err.find("status 1\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("standard output was closed"), std::string::npos) << run.err;
}

}  // namespace
