// A language server driven message by message: a stand-in linter that finds words, and a
// harness that sends requests and notifications and keeps what the server sent back.
#pragma once

#include <algorithm>
#include <atomic>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/document_linter.h"
#include "lsp/language_server.h"
#include "lsp/text_document.h"

using Json = nlohmann::json;

// Finds every "bad" (a convention of rule "test/bad", fixed to "good") and every "ERR" (an
// error of "lint/syntax", without a fix).
class WordLinter : public DocumentLinter {
  public:
    int inspections = 0;
    std::string lastPath;
    std::string lastText;
    std::string extraMessage;                   // appended to every message
    std::string failure;                        // when set, inspect throws it
    std::map<std::string, std::string> stamps;  // rulesStamp by path, "" for others
    std::atomic<int> stampVersion{0};           // a change of every stamp, from any thread
    int stampChecks = 0;
    std::vector<LintSettings> configured;
    std::vector<std::string> warnings;  // what configure answers
    std::string badRule = "test/bad";   // the rule of "bad"
    int fixes = 0;                      // fixAll calls
    bool unsafeFixes = false;           // as configured: "ugly" is fixed to "nice" unsafely

    Inspection inspect(const std::string& path, const std::string& text,
                       std::size_t limit) override {
        ++inspections;
        if (!failure.empty()) throw std::runtime_error(failure);
        lastPath = path;
        lastText = text;
        Inspection result;
        result.rulesStamp = stampOf(path);
        for (std::size_t i = 0; i < text.size(); ++i) {
            Finding found;
            if (text.compare(i, 3, "bad") == 0)
                found = {badRule, false, i, 3, "Bad word" + extraMessage, {ByteEdit{i, 3, "good"}}};
            else if (text.compare(i, 4, "ugly") == 0)
                found = {"test/ugly", false, i, 4, "Ugly word", {ByteEdit{i, 4, "nice"}}, true};
            else if (text.compare(i, 3, "ERR") == 0)
                found = {"lint/syntax", true, i, 3, "Error" + extraMessage, {}};
            else
                continue;
            if (result.findings.size() < limit)
                result.findings.push_back(std::move(found));
            else
                ++result.leftOut;
        }
        return result;
    }
    std::string fixAll(const std::string&, const std::string& text) override {
        ++fixes;
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text.compare(i, 3, "bad") == 0) {
                out += "good";
                i += 2;
            } else if (unsafeFixes && text.compare(i, 4, "ugly") == 0) {
                out += "nice";
                i += 3;
            } else {
                out += text[i];
            }
        }
        return out;
    }
    std::string rulesStamp(const std::string& path) override {
        ++stampChecks;
        return stampOf(path);
    }
    std::vector<std::string> configure(const LintSettings& settings) override {
        configured.push_back(settings);
        unsafeFixes = settings.unsafeFixes;
        return warnings;
    }

  private:
    std::string stampOf(const std::string& path) const {
        const auto it = stamps.find(path);
        return (it == stamps.end() ? "" : it->second) + "#" + std::to_string(stampVersion.load());
    }
};

class ServerHarness {
  public:
    WordLinter linter;
    std::vector<Json> sent;              // all but the client's log
    std::vector<std::string> clientLog;  // the messages of window/logMessage
    std::vector<std::string> logged;     // for standard error
    LanguageServer server{linter,
                          [this](const std::string& body) {
                              Json message = Json::parse(body);
                              if (message.value("method", "") == "window/logMessage")
                                  clientLog.push_back(message["params"]["message"]);
                              else
                                  sent.push_back(std::move(message));
                          },
                          [this](std::string_view line) { logged.emplace_back(line); }};

    static std::string message(const Json& id, const std::string& method, const Json& params) {
        Json m = {{"jsonrpc", "2.0"}, {"method", method}, {"params", params}};
        if (!id.is_null()) m["id"] = id;
        return m.dump();
    }
    // Sends a request and gives the response to it.
    Json request(const Json& id, const std::string& method, const Json& params = Json::object()) {
        server.handle(message(id, method, params));
        return responseTo(id);
    }
    // The latest response to `id`.
    Json responseTo(const Json& id) const {
        for (auto m = sent.rbegin(); m != sent.rend(); ++m)
            if (!m->contains("method") && m->value("id", Json()) == id) return *m;
        return Json();
    }
    void notify(const std::string& method, const Json& params = Json::object()) {
        server.handle(message(nullptr, method, params));
    }
    Json initialize(const Json& capabilities = Json::object()) {
        Json response =
            request(0, "initialize", {{"processId", nullptr}, {"capabilities", capabilities}});
        notify("initialized");
        return response;
    }
    void open(const std::string& uri, const std::string& text, int version = 1,
              const std::string& language = "blitzmax") {
        notify("textDocument/didOpen",
               {{"textDocument",
                 {{"uri", uri}, {"languageId", language}, {"version", version}, {"text", text}}}});
    }
    // The notifications of `method` sent so far, their params.
    std::vector<Json> notifications(const std::string& method) const {
        std::vector<Json> out;
        for (const Json& m : sent)
            if (m.value("method", "") == method && !m.contains("id")) out.push_back(m["params"]);
        return out;
    }
    // The requests of the server's of `method`, their params.
    std::vector<Json> serverRequests(const std::string& method) const {
        std::vector<Json> out;
        for (const Json& m : sent)
            if (m.value("method", "") == method && m.contains("id")) out.push_back(m["params"]);
        return out;
    }
    // The diagnostics notifications sent so far (all documents), in order.
    std::vector<Json> published() const {
        std::vector<Json> out;
        for (const Json& m : sent)
            if (m.value("method", "") == "textDocument/publishDiagnostics")
                out.push_back(m["params"]);
        return out;
    }
    void clear() {
        sent.clear();
        logged.clear();
        clientLog.clear();
    }
};

inline Json position(int line, int character) {
    return {{"line", line}, {"character", character}};
}
inline Json range(int line1, int char1, int line2, int char2) {
    return {{"start", position(line1, char1)}, {"end", position(line2, char2)}};
}

// `text` with LSP text edits applied (they do not overlap), counted in `encoding`.
inline std::string applyEdits(const std::string& text, const Json& edits,
                              PositionEncoding encoding) {
    TextDocument doc("file:///t.bmx", "/t.bmx", text, 0);
    std::vector<std::pair<std::size_t, Json>> ordered;
    for (const Json& edit : edits) {
        const Json& start = edit["range"]["start"];
        ordered.emplace_back(doc.offsetAt({start["line"], start["character"]}, encoding), edit);
    }
    std::sort(ordered.begin(), ordered.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [offset, edit] : ordered) {
        const Json& r = edit["range"];
        doc.applyChange(LspRange{{r["start"]["line"], r["start"]["character"]},
                                 {r["end"]["line"], r["end"]["character"]}},
                        edit["newText"].get<std::string>(), encoding);
    }
    return doc.text();
}
