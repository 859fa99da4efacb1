// A language server driven message by message: a stand-in linter that finds words, and a
// harness that sends requests and notifications and keeps what the server sent back.
#pragma once

#include <algorithm>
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
    int reloads = 0;
    std::string lastPath;
    std::string lastText;
    std::string extraMessage;  // appended to every message
    std::string failure;       // when set, inspect throws it

    std::vector<Finding> inspect(const std::string& path, const std::string& text) override {
        ++inspections;
        if (!failure.empty()) throw std::runtime_error(failure);
        lastPath = path;
        lastText = text;
        std::vector<Finding> findings;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text.compare(i, 3, "bad") == 0)
                findings.push_back(
                    {"test/bad", false, i, 3, "Bad word" + extraMessage, {ByteEdit{i, 3, "good"}}});
            if (text.compare(i, 3, "ERR") == 0)
                findings.push_back({"lint/syntax", true, i, 3, "Error" + extraMessage, {}});
        }
        return findings;
    }
    std::string fixAll(const std::string&, const std::string& text) override {
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text.compare(i, 3, "bad") == 0) {
                out += "good";
                i += 2;
            } else {
                out += text[i];
            }
        }
        return out;
    }
    void reloadRules() override { ++reloads; }
};

class ServerHarness {
  public:
    WordLinter linter;
    std::vector<Json> sent;
    std::vector<std::string> logged;
    LanguageServer server{linter,
                          [this](const std::string& body) { sent.push_back(Json::parse(body)); },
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
    void open(const std::string& uri, const std::string& text, int version = 1) {
        notify(
            "textDocument/didOpen",
            {{"textDocument",
              {{"uri", uri}, {"languageId", "blitzmax"}, {"version", version}, {"text", text}}}});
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
