#include "lsp/language_server.h"

#include <gtest/gtest.h>

#include "lsp/file_uri.h"
#include "lsp_test_support.h"
#include "platform/path_ops.h"

namespace {

const std::string kUri = "file:///work/game/main.bmx";

int errorCode(const Json& response) {
    return response.contains("error") ? response["error"]["code"].get<int>() : 0;
}

TEST(LanguageServer, Lifecycle) {
    ServerHarness h;
    EXPECT_EQ(errorCode(h.request(1, "shutdown")), LanguageServer::SERVER_NOT_INITIALIZED);
    h.open(kUri, "bad\n");  // dropped before initialize
    h.server.publishPending();
    EXPECT_TRUE(h.published().empty());

    const Json init = h.initialize();
    const Json& capabilities = init["result"]["capabilities"];
    EXPECT_EQ(capabilities["positionEncoding"], "utf-16");
    EXPECT_EQ(capabilities["textDocumentSync"]["change"], 2);
    EXPECT_EQ(capabilities["textDocumentSync"]["openClose"], true);
    EXPECT_EQ(capabilities["codeActionProvider"]["codeActionKinds"],
              Json::array({"quickfix", "source.fixAll.knurl"}));
    EXPECT_EQ(capabilities["documentFormattingProvider"], true);
    EXPECT_EQ(init["result"]["serverInfo"]["name"], "knurl");
    EXPECT_EQ(errorCode(h.request(2, "initialize")), LanguageServer::INVALID_REQUEST);

    const Json shutdown = h.request(3, "shutdown");
    EXPECT_TRUE(shutdown.contains("result") && shutdown["result"].is_null());
    EXPECT_EQ(errorCode(h.request(4, "textDocument/formatting")), LanguageServer::INVALID_REQUEST);
    EXPECT_FALSE(h.server.exitRequested());
    h.notify("exit");
    EXPECT_TRUE(h.server.exitRequested());
    EXPECT_EQ(h.server.exitStatus(), 0);

    ServerHarness abrupt;
    abrupt.initialize();
    abrupt.notify("exit");
    EXPECT_TRUE(abrupt.server.exitRequested());
    EXPECT_EQ(abrupt.server.exitStatus(), 1);
}

TEST(LanguageServer, UnknownMethods) {
    ServerHarness h;
    h.initialize();
    h.clear();
    const Json response = h.request("abc", "knurl/unknown");
    EXPECT_EQ(errorCode(response), LanguageServer::METHOD_NOT_FOUND);
    EXPECT_EQ(response["id"], "abc");
    EXPECT_EQ(errorCode(h.request(5, "$/somethingNew")), LanguageServer::METHOD_NOT_FOUND);
    h.clear();
    h.notify("knurl/unknown");
    h.notify("$/setTrace", {{"value", "off"}});
    // The client's answer to a request of the server's.
    h.server.handle(R"({"jsonrpc":"2.0","id":"knurl-1","result":null})");
    EXPECT_TRUE(h.sent.empty());
}

TEST(LanguageServer, MalformedMessagesGetErrorsAndTheServerGoesOn) {
    struct Case {
        const char* body;
        int code;
        Json id;
    };
    const Case cases[] = {
        {"this is not JSON", LanguageServer::PARSE_ERROR, nullptr},
        {"{\"jsonrpc\":\"2.0\",\"id\":1,", LanguageServer::PARSE_ERROR, nullptr},
        {"", LanguageServer::PARSE_ERROR, nullptr},
        {"[1,2]", LanguageServer::INVALID_REQUEST, nullptr},
        {"42", LanguageServer::INVALID_REQUEST, nullptr},
        {R"({"jsonrpc":"1.0","id":1,"method":"shutdown"})", LanguageServer::INVALID_REQUEST, 1},
        {R"({"id":1,"method":"shutdown"})", LanguageServer::INVALID_REQUEST, 1},
        {R"({"jsonrpc":"2.0","id":1})", LanguageServer::INVALID_REQUEST, 1},
        {R"({"jsonrpc":"2.0","id":1,"method":5})", LanguageServer::INVALID_REQUEST, 1},
        {R"({"jsonrpc":"2.0","id":{"a":1},"method":"shutdown"})", LanguageServer::INVALID_REQUEST,
         nullptr},
        {R"({"jsonrpc":"2.0","id":2,"method":"textDocument/formatting"})",
         LanguageServer::INVALID_PARAMS, 2},
        {R"({"jsonrpc":"2.0","id":2,"method":"textDocument/formatting","params":[1]})",
         LanguageServer::INVALID_PARAMS, 2},
        {R"({"jsonrpc":"2.0","id":2,"method":"textDocument/formatting","params":{"textDocument":{"uri":5}}})",
         LanguageServer::INVALID_PARAMS, 2},
        // A document that was never opened.
        {R"({"jsonrpc":"2.0","id":2,"method":"textDocument/formatting","params":{"textDocument":{"uri":"file:///x.bmx"}}})",
         LanguageServer::INVALID_PARAMS, 2},
        {R"({"jsonrpc":"2.0","id":3,"method":"textDocument/codeAction","params":{"textDocument":{"uri":"file:///work/game/main.bmx"},"range":{"start":{"line":"x","character":0},"end":{"line":0,"character":0}}}})",
         LanguageServer::INVALID_PARAMS, 3},
        {R"({"jsonrpc":"2.0","id":3,"method":"textDocument/codeAction","params":{"textDocument":{"uri":"file:///work/game/main.bmx"},"range":{"start":{"line":0.5,"character":0},"end":{"line":0,"character":0}}}})",
         LanguageServer::INVALID_PARAMS, 3},
        {R"({"jsonrpc":"2.0","id":3,"method":"textDocument/codeAction","params":{"textDocument":{"uri":"file:///work/game/main.bmx"}}})",
         LanguageServer::INVALID_PARAMS, 3},
    };
    // Nesting without limit, where an object or an id would stand.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    const std::string deepCases[] = {
        deep,
        R"({"jsonrpc":"2.0","id":1,"method":"knurl/unknown","params":)" + deep + "}",
        R"({"jsonrpc":"2.0","id":)" + deep + R"(,"method":"shutdown"})",
        R"({"jsonrpc":"2.0","id":4,"method":"textDocument/formatting","params":{"textDocument":)" +
            deep + "}}",
    };
    ServerHarness h;
    h.initialize();
    h.open(kUri, "bad\n");
    h.server.publishPending();
    for (const std::string& body : deepCases) {
        h.clear();
        h.server.handle(body);
        EXPECT_EQ(h.sent.size(), 1u);
    }
    // The client's answer to a request of the server's, and a cancel, just as deep: nothing to say.
    h.clear();
    h.server.handle(R"({"jsonrpc":"2.0","id":"knurl-1","error":)" + deep + "}");
    h.server.handle(R"({"jsonrpc":"2.0","method":"$/cancelRequest","params":{"id":)" + deep + "}}");
    EXPECT_TRUE(h.sent.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        h.clear();
        h.server.handle(c.body);
        ASSERT_EQ(h.sent.size(), 1u);
        EXPECT_EQ(errorCode(h.sent[0]), c.code);
        EXPECT_EQ(h.sent[0]["id"], c.id);
        EXPECT_FALSE(h.logged.empty());
    }
    // Still serving.
    h.clear();
    const Json actions =
        h.request(9, "textDocument/codeAction",
                  {{"textDocument", {{"uri", kUri}}}, {"range", range(0, 0, 0, 0)}});
    EXPECT_FALSE(actions["result"].empty());
}

TEST(LanguageServer, MalformedNotificationsAreIgnored) {
    const std::vector<std::pair<std::string, Json>> cases = {
        {"textDocument/didOpen", {{"textDocument", {{"uri", kUri}, {"text", 5}}}}},
        {"textDocument/didOpen", {{"textDocument", "main.bmx"}}},
        {"textDocument/didOpen", Json::array({1})},
        {"textDocument/didChange",
         {{"textDocument", {{"uri", "file:///never/opened.bmx"}, {"version", 2}}},
          {"contentChanges", {{{"text", "bad"}}}}}},
        {"textDocument/didChange",
         {{"textDocument", {{"uri", kUri}, {"version", 2}}}, {"contentChanges", "bad"}}},
        // The second change is unusable, so neither is applied.
        {"textDocument/didChange",
         {{"textDocument", {{"uri", kUri}, {"version", 2}}},
          {"contentChanges", {{{"text", "bad bad"}}, {{"range", 7}, {"text", "x"}}}}}},
        {"textDocument/didClose", {{"textDocument", {{"uri", "file:///never/opened.bmx"}}}}},
        {"workspace/didChangeWatchedFiles", {{"changes", 3}}},
    };
    ServerHarness h;
    h.initialize();
    h.open(kUri, "fine\n");
    h.server.publishPending();
    for (const auto& [method, params] : cases) {
        SCOPED_TRACE(method + " " + params.dump());
        h.clear();
        h.notify(method, params);
        h.server.publishPending();
        // Logged, and the same line in the client's log: nothing else is sent.
        EXPECT_TRUE(h.sent.empty());
        ASSERT_EQ(h.logged.size(), 1u);
        EXPECT_EQ(h.clientLog, std::vector<std::string>{"knurl: " + h.logged[0]});
    }
    EXPECT_EQ(h.linter.lastText, "fine\n");
}

TEST(LanguageServer, PublishesDiagnosticsOfTheBuffer) {
    ServerHarness h;
    h.initialize();
    h.open(kUri, "Local bad = 1\nERR\n", 7);
    EXPECT_TRUE(h.published().empty());  // only once nothing else waits
    h.server.publishPending();
    ASSERT_EQ(h.published().size(), 1u);
    const Json params = h.published()[0];
    EXPECT_EQ(params["uri"], kUri);
    EXPECT_EQ(params["version"], 7);
    EXPECT_EQ(h.linter.lastPath, "/work/game/main.bmx");
    const Json expected = Json::parse(R"([
        {"range":{"start":{"line":0,"character":6},"end":{"line":0,"character":9}},
         "severity":2,"source":"knurl","code":"test/bad","message":"Bad word"},
        {"range":{"start":{"line":1,"character":0},"end":{"line":1,"character":3}},
         "severity":1,"source":"knurl","code":"lint/syntax","message":"Error"}])");
    EXPECT_EQ(params["diagnostics"], expected);

    h.clear();
    h.notify("textDocument/didClose", {{"textDocument", {{"uri", kUri}}}});
    ASSERT_EQ(h.published().size(), 1u);
    EXPECT_EQ(h.published()[0]["diagnostics"], Json::array());
    h.server.publishPending();
    EXPECT_EQ(h.published().size(), 1u);
}

TEST(LanguageServer, ABurstOfChangesIsInspectedOnce) {
    ServerHarness h;
    h.initialize();
    std::vector<std::string> burst = {ServerHarness::message(
        nullptr, "textDocument/didOpen",
        {{"textDocument", {{"uri", kUri}, {"version", 1}, {"text", "Local a\n"}}}})};
    // Typed one letter at a time: "Local a" becomes "Local abad".
    for (int version = 2; version <= 4; ++version) {
        const int at = version + 5;
        burst.push_back(ServerHarness::message(
            nullptr, "textDocument/didChange",
            {{"textDocument", {{"uri", kUri}, {"version", version}}},
             {"contentChanges",
              {{{"range", range(0, at, 0, at)}, {"text", std::string(1, "bad"[version - 2])}}}}}));
    }
    h.server.handleBatch(burst);
    h.server.publishPending();
    EXPECT_EQ(h.linter.inspections, 1);
    EXPECT_EQ(h.linter.lastText, "Local abad\n");
    ASSERT_EQ(h.published().size(), 1u);
    EXPECT_EQ(h.published()[0]["version"], 4);
    EXPECT_EQ(h.published()[0]["diagnostics"].size(), 1u);
    EXPECT_EQ(h.published()[0]["diagnostics"][0]["range"]["start"], position(0, 7));
}

TEST(LanguageServer, IncrementalAndFullChanges) {
    ServerHarness h;
    h.initialize();
    h.open(kUri, "Print 1\nPrint 2\n");
    const auto change = [&](int version, const Json& changes) {
        h.notify("textDocument/didChange", {{"textDocument", {{"uri", kUri}, {"version", version}}},
                                            {"contentChanges", changes}});
        h.server.publishPending();
        return h.linter.lastText;
    };
    EXPECT_EQ(change(2, {{{"range", range(1, 6, 1, 7)}, {"text", "bad"}}}), "Print 1\nPrint bad\n");
    EXPECT_EQ(h.published().back()["diagnostics"][0]["range"], range(1, 6, 1, 9));
    // Several changes in one notification apply one after the other.
    EXPECT_EQ(change(3, {{{"range", range(0, 0, 0, 0)}, {"text", "\n"}},
                         {{"range", range(2, 0, 2, 5)}, {"text", "Say"}}}),
              "\nPrint 1\nSay bad\n");
    EXPECT_EQ(h.published().back()["diagnostics"][0]["range"], range(2, 4, 2, 7));
    // Positions outside the document are taken back to its end.
    EXPECT_EQ(change(4, {{{"range", range(9, 0, 12, 4)}, {"text", "ERR"}}}),
              "\nPrint 1\nSay bad\nERR");
    EXPECT_EQ(change(5, {{{"range", range(-1, 0, 0, 0)}, {"text", "x"}}}),
              "x\nPrint 1\nSay bad\nERR");
    EXPECT_EQ(change(6, {{{"text", "bad"}}}), "bad");
    EXPECT_EQ(h.published().back()["version"], 6);
}

TEST(LanguageServer, PositionsInTheNegotiatedEncoding) {
    // "é" is 2 bytes and one UTF-16 unit, "😀" 4 bytes and two units; "bad" starts at byte 13.
    const std::string text = "s = \"\xC3\xA9\xF0\x9F\x98\x80\" bad\n";
    struct Case {
        Json offered;
        const char* chosen;
        int start;  // of "bad"
    };
    const Case cases[] = {
        {Json::object(), "utf-16", 10},
        {{{"general", {{"positionEncodings", {"utf-16"}}}}}, "utf-16", 10},
        {{{"general", {{"positionEncodings", {"utf-8", "utf-16"}}}}}, "utf-8", 13},
        {{{"general", {{"positionEncodings", "utf-8"}}}}, "utf-16", 10},  // not a list
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered.dump());
        ServerHarness h;
        const Json init = h.initialize(c.offered);
        EXPECT_EQ(init["result"]["capabilities"]["positionEncoding"], c.chosen);
        h.open(kUri, text);
        h.server.publishPending();
        EXPECT_EQ(h.published().back()["diagnostics"][0]["range"],
                  range(0, c.start, 0, c.start + 3));
        h.notify(
            "textDocument/didChange",
            {{"textDocument", {{"uri", kUri}, {"version", 2}}},
             {"contentChanges", {{{"range", range(0, c.start, 0, c.start)}, {"text", "ERR "}}}}});
        h.server.publishPending();
        EXPECT_EQ(h.linter.lastText, "s = \"\xC3\xA9\xF0\x9F\x98\x80\" ERR bad\n");
    }
}

TEST(LanguageServer, LinesThatAreNotUtf8AreCountedInBytes) {
    // The linter's message carries a Latin-1 byte; the line itself is plain.
    ServerHarness h;
    h.linter.extraMessage = " \xE9";
    h.initialize();
    h.open(kUri, "x bad\n");
    h.server.publishPending();
    const Json diagnostic = h.published().back()["diagnostics"][0];
    EXPECT_EQ(diagnostic["message"], "Bad word \xEF\xBF\xBD");  // U+FFFD
    EXPECT_EQ(diagnostic["range"], range(0, 2, 0, 5));
}

TEST(LanguageServer, CancelledRequestsAreNotCarriedOut) {
    ServerHarness h;
    h.initialize();
    h.open(kUri, "bad\n");
    h.clear();
    h.server.handleBatch(
        {ServerHarness::message(7, "textDocument/formatting", {{"textDocument", {{"uri", kUri}}}}),
         ServerHarness::message(nullptr, "$/cancelRequest", {{"id", 7}}),
         ServerHarness::message(8, "textDocument/formatting",
                                {{"textDocument", {{"uri", kUri}}}})});
    EXPECT_EQ(errorCode(h.responseTo(7)), LanguageServer::REQUEST_CANCELLED);
    EXPECT_TRUE(h.responseTo(8).contains("result"));
    // A cancel for a request already answered changes nothing.
    h.clear();
    h.notify("$/cancelRequest", {{"id", 8}});
    EXPECT_TRUE(h.sent.empty());
}

Json codeActions(ServerHarness& h, const Json& where, const Json& only = nullptr) {
    Json context = {{"diagnostics", Json::array()}};
    if (!only.is_null()) context["only"] = only;
    return h.request(
        20, "textDocument/codeAction",
        {{"textDocument", {{"uri", kUri}}}, {"range", where}, {"context", context}})["result"];
}

std::vector<std::string> titles(const Json& actions) {
    std::vector<std::string> out;
    for (const Json& action : actions)
        out.push_back(action["title"]);
    return out;
}

TEST(LanguageServer, CodeActions) {
    ServerHarness h;
    h.initialize();
    const std::string text = "Print bad\nPrint 1 ' knurl:disable-line lint/other\nERR bad\n";
    h.open(kUri, text);

    const Json first = codeActions(h, range(0, 0, 0, 0));
    EXPECT_EQ(titles(first), (std::vector<std::string>{
                                 "Fix: Bad word", "Disable test/bad for this line",
                                 "Disable test/bad for this file", "Fix all knurl offenses"}));
    EXPECT_EQ(first[0]["kind"], "quickfix");
    EXPECT_EQ(first[0]["diagnostics"][0]["code"], "test/bad");
    const auto applied = [&](const Json& action) {
        return applyEdits(text, action["edit"]["changes"][kUri], PositionEncoding::Utf16);
    };
    EXPECT_EQ(applied(first[0]), "Print good\nPrint 1 ' knurl:disable-line lint/other\nERR bad\n");
    EXPECT_EQ(applied(first[1]),
              "Print bad ' knurl:disable-line test/bad\nPrint 1 ' knurl:disable-line "
              "lint/other\nERR bad\n");
    EXPECT_EQ(applied(first[2]),
              "' knurl:disable test/bad\nPrint bad\nPrint 1 ' knurl:disable-line "
              "lint/other\nERR bad\n");
    // "Fix all" is a command: the text is fixed only when it is chosen.
    EXPECT_EQ(first[3]["kind"], "source.fixAll.knurl");
    EXPECT_FALSE(first[3].contains("edit"));
    EXPECT_EQ(first[3]["command"]["command"], "knurl.fixAll");
    EXPECT_EQ(first[3]["command"]["arguments"], Json::array({kUri}));
    EXPECT_EQ(h.linter.fixes, 0);

    // A range over lines 1 and 2: the lexical error gets a disable action but no fix.
    const Json later = codeActions(h, range(1, 3, 2, 1));
    EXPECT_EQ(titles(later),
              (std::vector<std::string>{
                  "Fix: Bad word", "Disable lint/syntax for this line",
                  "Disable test/bad for this line", "Disable lint/syntax for this file",
                  "Disable test/bad for this file", "Fix all knurl offenses"}));
    EXPECT_EQ(applied(later[2]),
              "Print bad\nPrint 1 ' knurl:disable-line lint/other\nERR bad ' knurl:disable-line "
              "test/bad\n");
    // A line without offenses: only the action for the whole document.
    EXPECT_EQ(titles(codeActions(h, range(1, 0, 1, 0))),
              std::vector<std::string>{"Fix all knurl offenses"});

    // The client's "only" filter.
    EXPECT_EQ(titles(codeActions(h, range(0, 0, 0, 0), {"source"})),
              std::vector<std::string>{"Fix all knurl offenses"});
    EXPECT_EQ(titles(codeActions(h, range(0, 0, 0, 0), {"quickfix"})),
              (std::vector<std::string>{"Fix: Bad word", "Disable test/bad for this line",
                                        "Disable test/bad for this file"}));
    EXPECT_TRUE(codeActions(h, range(0, 0, 0, 0), {"refactor"}).empty());
}

TEST(LanguageServer, FixAllIsResolvedLaterWhenTheClientCan) {
    ServerHarness h;
    const Json init = h.initialize(
        {{"textDocument", {{"codeAction", {{"resolveSupport", {{"properties", {"edit"}}}}}}}}});
    EXPECT_EQ(init["result"]["capabilities"]["codeActionProvider"]["resolveProvider"], true);
    const std::string text = "a bad\nb bad\n";
    h.open(kUri, text);
    const Json actions = codeActions(h, range(0, 0, 0, 0));
    ASSERT_EQ(titles(actions).back(), "Fix all knurl offenses");
    const Json offered = actions.back();
    EXPECT_FALSE(offered.contains("edit"));
    EXPECT_FALSE(offered.contains("command"));
    EXPECT_EQ(h.linter.fixes, 0);

    const Json resolved = h.request(40, "codeAction/resolve", offered)["result"];
    // One edit per fixed line, each within its line.
    const Json& edits = resolved["edit"]["changes"][kUri];
    EXPECT_EQ(edits, Json::parse(R"([{"range":{"start":{"line":0,"character":2},
        "end":{"line":0,"character":4}},"newText":"goo"},{"range":{"start":{"line":1,
        "character":2},"end":{"line":1,"character":4}},"newText":"goo"}])"));
    EXPECT_EQ(applyEdits(text, edits, PositionEncoding::Utf16), "a good\nb good\n");
    EXPECT_EQ(errorCode(h.request(41, "codeAction/resolve", actions[0])),
              LanguageServer::INVALID_PARAMS);
    EXPECT_EQ(errorCode(h.request(42, "codeAction/resolve", Json::array({1}))),
              LanguageServer::INVALID_PARAMS);

    ServerHarness eager;  // without resolve support the edit comes with the action
    EXPECT_EQ(eager.initialize()["result"]["capabilities"]["codeActionProvider"]["resolveProvider"],
              false);
}

TEST(LanguageServer, CodeActionsFollowTheLatestText) {
    ServerHarness h;
    h.initialize();
    h.open(kUri, "fine\n");
    h.server.publishPending();
    h.notify("textDocument/didChange", {{"textDocument", {{"uri", kUri}, {"version", 2}}},
                                        {"contentChanges", {{{"text", "so bad\n"}}}}});
    // Asked before the change was inspected: the actions are those of the new text.
    const Json actions = codeActions(h, range(0, 0, 0, 0));
    ASSERT_FALSE(actions.empty());
    EXPECT_EQ(actions[0]["edit"]["changes"][kUri][0]["range"], range(0, 3, 0, 6));
    EXPECT_EQ(h.published().back()["version"], 2);
}

TEST(LanguageServer, FormattingAppliesEverySafeFix) {
    ServerHarness h;
    h.initialize();
    const std::string text = "a bad\nb\n\xF0\x9F\x98\x80 bad\n";
    h.open(kUri, text);
    const Json edits =
        h.request(30, "textDocument/formatting",
                  {{"textDocument", {{"uri", kUri}}}, {"options", {{"tabSize", 4}}}})["result"];
    // One small edit per changed line; the line between is untouched.
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits[0]["range"], range(0, 2, 0, 4));  // "ba" of "bad" becomes "goo"
    EXPECT_EQ(edits[1]["range"], range(2, 3, 2, 5));
    EXPECT_EQ(applyEdits(text, edits, PositionEncoding::Utf16),
              "a good\nb\n\xF0\x9F\x98\x80 good\n");
    h.open(kUri, "nothing to fix\n");
    EXPECT_EQ(
        h.request(31, "textDocument/formatting", {{"textDocument", {{"uri", kUri}}}})["result"],
        Json::array());
}

// The rules file is checked whenever a document is inspected; when it changed, the other open
// documents under it are inspected again, whether or not the client said so. A saved document is
// inspected again alone.
TEST(LanguageServer, ChangedRulesFilesInspectTheDocumentsUnderThem) {
    ServerHarness h;
    h.initialize();
    const std::string main = "/work/game/main.bmx", other = "/work/game/other.bmx",
                      tool = "/work/tools/tool.bmx";
    for (const std::string& path : {main, other})
        h.linter.stamps[path] = "game v1";
    h.open("file://" + main, "bad\n");
    h.open("file://" + other, "ERR\n");
    h.open("file://" + tool, "bad\n");
    h.server.publishPending();
    ASSERT_EQ(h.linter.inspections, 3);
    const auto inspected = [&] {
        std::vector<std::string> uris;
        for (const Json& p : h.published())
            uris.push_back(p["uri"]);
        h.clear();
        return uris;
    };
    inspected();

    // Unrelated files, and a keystroke under unchanged rules, inspect only what they must.
    h.notify("workspace/didChangeWatchedFiles",
             {{"changes", {{{"uri", "file:///work/game/notes.txt"}, {"type", 2}}}}});
    h.server.publishPending();
    EXPECT_TRUE(inspected().empty());
    h.notify("textDocument/didChange",
             {{"textDocument", {{"uri", "file://" + tool}, {"version", 2}}},
              {"contentChanges", {{{"text", "bad bad\n"}}}}});
    h.server.publishPending();
    EXPECT_EQ(inspected(), std::vector<std::string>{"file://" + tool});

    // The game's rules file changed on disk without a word: the next keystroke in main.bmx
    // brings other.bmx along.
    for (const std::string& path : {main, other})
        h.linter.stamps[path] = "game v2";
    h.notify("textDocument/didChange",
             {{"textDocument", {{"uri", "file://" + main}, {"version", 2}}},
              {"contentChanges", {{{"text", "bad!\n"}}}}});
    h.server.publishPending();
    EXPECT_EQ(inspected(), (std::vector<std::string>{"file://" + main, "file://" + other}));

    // Saving a document inspects it alone.
    h.notify("textDocument/didSave", {{"textDocument", {{"uri", "file://" + other}}}});
    h.server.publishPending();
    EXPECT_EQ(inspected(), std::vector<std::string>{"file://" + other});

    // Saving a rules file (or the client's word that one changed) inspects the documents whose
    // rules it changed.
    h.linter.stamps[tool] = "tools v1";
    h.notify("textDocument/didSave",
             {{"textDocument", {{"uri", "file:///work/tools/knurl_rules.ini"}}}});
    h.server.publishPending();
    EXPECT_EQ(inspected(), std::vector<std::string>{"file://" + tool});
    h.linter.stamps[main] = "game v3";
    h.linter.stamps[other] = "game v3";
    h.notify("workspace/didChangeWatchedFiles",
             {{"changes", {{{"uri", "file:///work/game/KNURL_RULES.ini"}, {"type", 2}}}}});
    h.server.publishPending();
    EXPECT_EQ(inspected(), (std::vector<std::string>{"file://" + main, "file://" + other}));
}

TEST(LanguageServer, AFailedInspectionIsShownOnceAndClearsTheDiagnostics) {
    ServerHarness h;
    h.initialize();
    h.linter.failure = "Cannot read rules file";
    h.open(kUri, "bad\n");
    h.server.publishPending();
    h.open(kUri, "bad bad\n", 2);
    h.server.publishPending();
    int shown = 0;
    for (const Json& m : h.sent)
        if (m.value("method", "") == "window/showMessage") {
            ++shown;
            EXPECT_EQ(m["params"]["message"], "knurl: Cannot read rules file");
        }
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(h.published().size(), 2u);
    EXPECT_EQ(h.published().back()["diagnostics"], Json::array());
    // Each failure is in the logs, the editor's too.
    ASSERT_EQ(h.logged.size(), 2u);
    EXPECT_EQ(h.clientLog,
              (std::vector<std::string>{"knurl: " + h.logged[0], "knurl: " + h.logged[1]}));
}

TEST(LanguageServer, WatchesRulesFilesWhenTheClientLetsIt) {
    ServerHarness h;
    h.initialize({{"workspace", {{"didChangeWatchedFiles", {{"dynamicRegistration", true}}}}}});
    ASSERT_FALSE(h.sent.empty());
    const Json& registration = h.sent.back();
    EXPECT_EQ(registration["method"], "client/registerCapability");
    EXPECT_TRUE(registration.contains("id"));
    EXPECT_EQ(
        registration["params"]["registrations"][0]["registerOptions"]["watchers"][0]["globPattern"],
        "**/knurl_rules.ini");

    ServerHarness plain;
    plain.initialize();
    for (const Json& m : plain.sent)
        EXPECT_NE(m.value("method", ""), "client/registerCapability");
}

TEST(LanguageServer, OnlyBlitzMaxDocumentsAreInspected) {
    struct Case {
        const char* language;
        const char* uri;
        bool inspected;
    };
    const Case cases[] = {
        {"blitzmax", "file:///w/main.bmx", true},    {"BMX", "untitled:Untitled-1", true},
        {"plaintext", "file:///w/other.BMX", true},  // a client that knows no BlitzMax
        {"", "file:///w/third.bmx", true},           {"markdown", "file:///w/README.md", false},
        {"python", "file:///w/bad.py", false},       {"ini", "file:///w/knurl_rules.ini", false},
        {"plaintext", "file:///w/notes.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.uri);
        ServerHarness h;
        h.initialize();
        h.open(c.uri, "bad\n", 1, c.language);
        h.server.publishPending();
        EXPECT_EQ(h.linter.inspections, c.inspected ? 1 : 0);
        EXPECT_EQ(h.published().size(), c.inspected ? 1u : 0u);
        const Json where = {{"textDocument", {{"uri", c.uri}}}};
        EXPECT_EQ(h.request(5, "textDocument/formatting", where)["result"].empty(), !c.inspected);
        h.clear();
        h.notify("textDocument/didClose", where);
        EXPECT_EQ(h.published().size(), c.inspected ? 1u : 0u);  // the diagnostics cleared
    }
}

TEST(LanguageServer, TwoSpellingsOfOneFileAreOneDocument) {
    ServerHarness h;
    h.initialize();
    h.open("file:///p/dup.bmx", "fine\n");
    h.open("file:///p/%64up.bmx", "so bad\n", 2);  // the same file: replaces the first
    h.server.publishPending();
    EXPECT_EQ(h.linter.inspections, 1);
    // Opened again under another spelling: what was published under the old one is taken back.
    h.open("file:///p/du%70.bmx", "so bad\n", 3);
    EXPECT_EQ(h.published().back(),
              Json::parse(R"({"uri":"file:///p/%64up.bmx","diagnostics":[]})"));
    h.open("file:///p/%64up.bmx", "so bad\n", 4);
    h.server.publishPending();
    EXPECT_EQ(h.linter.inspections, 2);
    // Or as a language that is not BlitzMax.
    h.open("file:///p/notes.txt", "bad\n", 1, "blitzmax");
    h.server.publishPending();
    h.open("file:///p/notes.txt", "bad\n", 2, "plaintext");
    EXPECT_EQ(h.published().back(),
              Json::parse(R"({"uri":"file:///p/notes.txt","diagnostics":[]})"));
    h.server.publishPending();
    EXPECT_EQ(h.linter.inspections, 3);
    h.notify("textDocument/didChange",
             {{"textDocument", {{"uri", "FILE://localhost/p/du%70.bmx"}, {"version", 3}}},
              {"contentChanges", {{{"range", range(0, 0, 0, 0)}, {"text", "ERR "}}}}});
    h.server.publishPending();
    EXPECT_EQ(h.linter.lastText, "ERR so bad\n");
    // Answers name the file as the client opened it.
    EXPECT_EQ(h.published().back()["uri"], "file:///p/%64up.bmx");
    const Json actions = h.request(6, "textDocument/codeAction",
                                   {{"textDocument", {{"uri", "file:///p/dup.bmx"}}},
                                    {"range", range(0, 0, 0, 0)},
                                    {"context", Json::object()}})["result"];
    ASSERT_FALSE(actions.empty());
    EXPECT_TRUE(actions[0]["edit"]["changes"].contains("file:///p/%64up.bmx"));
    h.notify("textDocument/didClose", {{"textDocument", {{"uri", "file:///p/dup.bmx"}}}});
    EXPECT_EQ(errorCode(h.request(7, "textDocument/formatting",
                                  {{"textDocument", {{"uri", "file:///p/%64up.bmx"}}}})),
              LanguageServer::INVALID_PARAMS);
}

// Past the limit the last diagnostic says how many offenses were left out.
TEST(LanguageServer, DiagnosticsStopAtTheLimit) {
    struct Case {
        int bad;  // "bad" words, one a line
        std::size_t sent;
        const char* last;
    };
    const Case cases[] = {
        {3, 3, "Bad word"},
        {4, 3, "2 more offenses in this file are not shown (knurl sends at most 3 per document)"},
        {9, 3, "7 more offenses in this file are not shown (knurl sends at most 3 per document)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bad);
        WordLinter linter;
        std::vector<Json> sent;
        LanguageServer server(
            linter, [&](const std::string& body) { sent.push_back(Json::parse(body)); },
            [](std::string_view) {}, {"knurl", ""}, 3);
        server.handle(ServerHarness::message(1, "initialize", {{"capabilities", Json::object()}}));
        std::string text;
        for (int i = 0; i < c.bad; ++i)
            text += "x bad\n";
        server.handle(ServerHarness::message(
            nullptr, "textDocument/didOpen",
            {{"textDocument", {{"uri", kUri}, {"languageId", "blitzmax"}, {"text", text}}}}));
        server.publishPending();
        const Json& diagnostics = sent.back()["params"]["diagnostics"];
        ASSERT_EQ(diagnostics.size(), c.sent);
        EXPECT_EQ(diagnostics.back()["message"], c.last);
        if (c.bad > 3) {
            EXPECT_EQ(diagnostics.back()["severity"], 3);
            EXPECT_EQ(diagnostics.back()["range"], range(2, 2, 2, 2));  // the first left out
        }
    }
}

TEST(LanguageServer, HoverShowsTheRulesDocumentationAndDiagnosticsLinkToIt) {
    ServerHarness h;
    h.linter.badRule = "style/type_name_prefix";
    h.server.setRulesDocument("file:///usr/share/doc/knurl/rules.md");
    const Json init = h.initialize();
    EXPECT_EQ(init["result"]["capabilities"]["hoverProvider"], true);
    h.open(kUri, "Type bad\nEnd Type ERR\n");
    h.server.publishPending();
    const Json diagnostics = h.published().back()["diagnostics"];
    EXPECT_EQ(diagnostics[0]["codeDescription"]["href"],
              "file:///usr/share/doc/knurl/rules.md#style-type_name_prefix");
    // A lexical error is no rule's: it has no section to link to.
    EXPECT_FALSE(diagnostics[1].contains("codeDescription"));

    const auto hover = [&](int line, int character) {
        return h.request(
            8, "textDocument/hover",
            {{"textDocument", {{"uri", kUri}}}, {"position", position(line, character)}})["result"];
    };
    for (const int character : {5, 7, 8}) {  // the start, the middle and the end of the mark
        const Json shown = hover(0, character);
        ASSERT_TRUE(shown.is_object()) << character;
        EXPECT_EQ(shown["contents"]["kind"], "markdown");
        const std::string text = shown["contents"]["value"];
        // What it finds, why, and the example pair.
        EXPECT_TRUE(
            text.starts_with("**style/type_name_prefix**: A type name must start with an "
                             "upper-case T.\n\nA `Type` whose name"))
            << text;
        EXPECT_NE(text.find("\n\nBlitzMax names are case-blind"), std::string::npos) << text;
        EXPECT_NE(text.find("```blitzmax\nType Player\nEnd Type\n```"), std::string::npos);
        EXPECT_NE(text.find("```blitzmax\nType TPlayer\nEnd Type\n```"), std::string::npos);
        EXPECT_NE(text.find("(file:///usr/share/doc/knurl/rules.md#style-type_name_prefix)"),
                  std::string::npos);
        EXPECT_EQ(shown["range"], range(0, 5, 0, 8));
    }
    EXPECT_TRUE(hover(0, 2).is_null());
    EXPECT_TRUE(hover(1, 2).is_null());
    EXPECT_NE(hover(1, 10)["contents"]["value"].get<std::string>().find("lint/syntax"),
              std::string::npos);

    ServerHarness plain;  // no docs found: no links
    plain.initialize();
    plain.open(kUri, "ERR\n");
    plain.server.publishPending();
    EXPECT_FALSE(plain.published().back()["diagnostics"][0].contains("codeDescription"));
}

TEST(LanguageServer, SettingsMeanWhatTheOptionsMean) {
    ServerHarness h;
    h.initialize();
    EXPECT_TRUE(h.linter.configured.empty());  // none given, none applied
    ServerHarness s;
    s.linter.warnings = {"select names no rule or category: style/nope"};
    s.request(0, "initialize",
              {{"rootUri", "file:///work/game"},
               {"capabilities", Json::object()},
               {"initializationOptions",
                {{"rulesFile", "cfg/../rules.ini"},
                 {"select", {"style", "style/nope"}},
                 {"ignore", "lint/x"},
                 {"unsafeFixes", true},
                 {"run", "onSave"},
                 {"colour", "red"},
                 {"ignore2", 1}}}});
    ASSERT_EQ(s.linter.configured.size(), 1u);
    // The file as the system spells the workspace's path (with a drive on Windows).
    const std::string rules = RealPath(PathFromFileUri("file:///work/game") + "/rules.ini");
    EXPECT_EQ(s.linter.configured[0], (LintSettings{rules, "style,style/nope", "lint/x", true}));
    // One warning for what was not understood.
    const std::vector<Json> shown = s.notifications("window/showMessage");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]["type"], 2);
    EXPECT_EQ(shown[0]["message"],
              "knurl: unknown setting \"colour\"; unknown setting \"ignore2\"; select names no "
              "rule or category: style/nope");

    // On save only: typing publishes nothing, a save does.
    s.notify("initialized");
    s.open(kUri, "bad\n");
    s.server.publishPending();
    ASSERT_EQ(s.published().size(), 1u);
    s.notify("textDocument/didChange", {{"textDocument", {{"uri", kUri}, {"version", 2}}},
                                        {"contentChanges", {{{"text", "bad bad\n"}}}}});
    s.server.publishPending();
    EXPECT_EQ(s.published().size(), 1u);
    s.notify("textDocument/didSave", {{"textDocument", {{"uri", kUri}}}});
    s.server.publishPending();
    ASSERT_EQ(s.published().size(), 2u);
    EXPECT_EQ(s.published().back()["diagnostics"].size(), 2u);

    // A change of settings (under "knurl", as VS Code sends them) applies to the open documents:
    // null gives a key its default back, and a value of the wrong type is a warning.
    s.clear();
    s.linter.warnings.clear();
    s.notify(
        "workspace/didChangeConfiguration",
        {{"settings", {{"knurl", {{"select", nullptr}, {"run", "onType"}, {"unsafeFixes", 3}}}}}});
    ASSERT_EQ(s.linter.configured.size(), 2u);
    EXPECT_EQ(s.linter.configured[1], (LintSettings{rules, std::nullopt, "lint/x", true}));
    EXPECT_EQ(s.notifications("window/showMessage").at(0)["message"],
              "knurl: setting \"unsafeFixes\" must be true or false");
    s.server.publishPending();
    EXPECT_EQ(s.published().size(), 1u);  // inspected again under the new settings
    s.notify("textDocument/didChange", {{"textDocument", {{"uri", kUri}, {"version", 3}}},
                                        {"contentChanges", {{{"text", "bad\n"}}}}});
    s.server.publishPending();
    EXPECT_EQ(s.published().size(), 2u);  // on type again
    // Settings that change nothing inspect nothing.
    s.notify("workspace/didChangeConfiguration", {{"settings", {{"ignore", "lint/x"}}}});
    s.server.publishPending();
    EXPECT_EQ(s.published().size(), 2u);
    EXPECT_EQ(s.linter.configured.size(), 2u);
}

TEST(LanguageServer, ClientsThatPullGetDiagnosticsOnRequest) {
    ServerHarness h;
    h.server.handle(
        ServerHarness::message(0, "initialize",
                               {{"capabilities",
                                 {{"textDocument", {{"diagnostic", Json::object()}}},
                                  {"workspace", {{"diagnostics", {{"refreshSupport", true}}}}}}},
                                {"initializationOptions", {{"ignore", "style"}}}}));
    // The answer to initialize comes first: no request of the server's before it.
    ASSERT_FALSE(h.sent.empty());
    EXPECT_EQ(h.sent[0]["id"], 0);
    const Json init = h.sent[0];
    h.notify("initialized");
    const Json& provider = init["result"]["capabilities"]["diagnosticProvider"];
    EXPECT_EQ(provider["interFileDependencies"], false);
    EXPECT_EQ(provider["workspaceDiagnostics"], true);
    h.linter.stamps["/work/game/main.bmx"] = "v1";
    h.open(kUri, "bad ERR\n");
    h.open("file:///work/game/notes.md", "bad\n", 1, "markdown");
    h.server.publishPending();
    EXPECT_TRUE(h.published().empty());  // nothing pushed to a client that pulls
    EXPECT_EQ(h.linter.inspections, 0);

    const Json report =
        h.request(9, "textDocument/diagnostic", {{"textDocument", {{"uri", kUri}}}})["result"];
    EXPECT_EQ(report["kind"], "full");
    ASSERT_EQ(report["items"].size(), 2u);
    EXPECT_EQ(report["items"][1]["code"], "lint/syntax");
    h.request(10, "textDocument/diagnostic", {{"textDocument", {{"uri", kUri}}}});
    EXPECT_EQ(h.linter.inspections, 1);  // the text had not changed

    h.notify("textDocument/didChange", {{"textDocument", {{"uri", kUri}, {"version", 2}}},
                                        {"contentChanges", {{{"text", "bad\n"}}}}});
    const Json all =
        h.request(11, "workspace/diagnostic", {{"previousResultIds", Json::array()}})["result"];
    ASSERT_EQ(all["items"].size(), 1u);  // the Markdown file is not BlitzMax
    EXPECT_EQ(all["items"][0]["uri"], kUri);
    EXPECT_EQ(all["items"][0]["version"], 2);
    EXPECT_EQ(all["items"][0]["items"].size(), 1u);

    // A changed rules file asks the client to pull again.
    h.linter.stamps["/work/game/main.bmx"] = "v2";
    h.notify("textDocument/didSave", {{"textDocument", {{"uri", "file:///work/knurl_rules.ini"}}}});
    EXPECT_EQ(h.serverRequests("workspace/diagnostic/refresh").size(), 1u);
}

TEST(LanguageServer, CommandsFixAllAndDisableARuleInTheFile) {
    ServerHarness h;
    const Json init = h.initialize();
    EXPECT_EQ(init["result"]["capabilities"]["executeCommandProvider"]["commands"],
              Json::array({"knurl.fixAll", "knurl.disableRuleInFile"}));
    const std::string text = "a bad\r\nb\r\nc bad\r\n";
    h.open(kUri, text);
    const auto command = [&](const std::string& name, const Json& arguments) {
        h.clear();
        const Json response = h.request(12, "workspace/executeCommand",
                                        {{"command", name}, {"arguments", arguments}});
        const std::vector<Json> applied = h.serverRequests("workspace/applyEdit");
        return std::make_pair(response, applied.empty() ? Json() : applied[0]["edit"]);
    };
    const auto [fixed, fixes] = command("knurl.fixAll", {kUri});
    EXPECT_TRUE(fixed.contains("result"));
    ASSERT_EQ(fixes["changes"][kUri].size(), 2u);
    EXPECT_EQ(applyEdits(text, fixes["changes"][kUri], PositionEncoding::Utf16),
              "a good\r\nb\r\nc good\r\n");

    const auto [disabled, directive] =
        command("knurl.disableRuleInFile", {{{"uri", kUri}, {"rule", "test/bad"}}});
    EXPECT_EQ(applyEdits(text, directive["changes"][kUri], PositionEncoding::Utf16),
              "' knurl:disable test/bad\r\n" + text);
    EXPECT_EQ(
        command("knurl.disableRuleInFile", {kUri, "style"}).second["changes"][kUri][0]["newText"],
        "' knurl:disable style\r\n");

    h.open("file:///work/game/notes.md", "bad\n", 1, "markdown");
    EXPECT_TRUE(command("knurl.disableRuleInFile", {"file:///work/game/notes.md", "style"})
                    .second.is_null());  // a file that is not BlitzMax gets no directive
    EXPECT_TRUE(command("knurl.fixAll", {"file:///work/game/notes.md"}).second.is_null());

    EXPECT_EQ(errorCode(command("knurl.fixAll", Json::array()).first),
              LanguageServer::INVALID_PARAMS);
    EXPECT_EQ(errorCode(command("knurl.disableRuleInFile", {kUri}).first),
              LanguageServer::INVALID_PARAMS);
    EXPECT_EQ(errorCode(command("knurl.nothing", {kUri}).first), LanguageServer::INVALID_PARAMS);
    EXPECT_EQ(errorCode(command("knurl.fixAll", {"file:///not/open.bmx"}).first),
              LanguageServer::INVALID_PARAMS);
}

// An unsafe fix is offered as such one at a time; "Fix all" and formatting make it only under the
// unsafeFixes setting, as --fix makes it only with --unsafe-fixes.
TEST(LanguageServer, UnsafeFixesWaitForTheSetting) {
    ServerHarness h;
    h.initialize();
    const std::string text = "so ugly\n";
    h.open(kUri, text);
    const Json actions = codeActions(h, range(0, 0, 0, 0));
    EXPECT_EQ(titles(actions), (std::vector<std::string>{"Fix (unsafe): Ugly word",
                                                         "Disable test/ugly for this line",
                                                         "Disable test/ugly for this file"}));
    EXPECT_EQ(actions[0]["isPreferred"], false);
    const Json where = {{"textDocument", {{"uri", kUri}}}};
    EXPECT_TRUE(h.request(13, "textDocument/formatting", where)["result"].empty());

    h.notify("workspace/didChangeConfiguration", {{"settings", {{"unsafeFixes", true}}}});
    EXPECT_EQ(titles(codeActions(h, range(0, 0, 0, 0))).back(), "Fix all knurl offenses");
    EXPECT_EQ(applyEdits(text, h.request(14, "textDocument/formatting", where)["result"],
                         PositionEncoding::Utf16),
              "so nice\n");
}

}  // namespace
