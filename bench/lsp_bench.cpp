// The language server's cost per keystroke: from a didChange of a 10,000-line document to its
// published diagnostics (the edit applied, the buffer inspected with every rule, the offenses
// turned into UTF-16 ranges and the notification encoded), the same for a full-text change, a
// code-action request, and the inspection alone.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "lsp/knurl_linter.h"
#include "lsp/language_server.h"
#include "shell/app_types.h"

namespace {

using Json = nlohmann::json;

const std::string kUri = "file:///bench/game/main.bmx";

// 10,000 lines of module-like code with a realistic share of offenses: types with fields and
// methods, loops, strings with multi-byte characters, comments, missing blanks, long lines.
std::string documentText() {
    std::string text;
    int line = 0;
    for (int type = 0; line < 10000; ++type) {
        const auto add = [&](const std::string& s) {
            if (line >= 10000) return;
            text += s;
            text += '\n';
            ++line;
        };
        add("' Widget " + std::to_string(type) + " \xE2\x80\x94 r\xC3\xA9sum\xC3\xA9 of its state");
        add((type % 10 == 0 ? "Type Widget" : "Type TWidget") + std::to_string(type) +
            " Extends TBase");
        for (int f = 0; f < 4; ++f)
            add("\tField field" + std::to_string(f) + ":Int = " + std::to_string(f * 7));
        for (int m = 0; m < 6; ++m) {
            add("\tMethod update" + std::to_string(m) + ":Int(a:Int,b:Int)");
            add("\t\tLocal total:Int = a+b");
            add("\t\tIf total > 100 Then Print \"gro\xC3\x9F: \xF0\x9F\x98\x80 \" + total   ");
            add("\t\tFor Local i:Int = 0 Until 10");
            add("\t\t\ttotal = total * 2 - i ' a comment long enough to pass the limit of the line "
                "length rule, which is one hundred and twenty");
            add("\t\tNext");
            add("\t\tReturn total");
            add("\tEnd Method");
        }
        add("End Type");
        add("");
    }
    return text;
}

struct Session {
    KnurlLinter linter;
    std::size_t published = 0;
    std::size_t diagnostics = 0;
    std::size_t bytes = 0;
    LanguageServer server{linter,
                          [this](const std::string& body) {
                              bytes += body.size();
                              if (body.find("publishDiagnostics") != std::string::npos) ++published;
                          },
                          [](std::string_view) {}};
    long long version = 1;

    Session() {
        registerAllTypes();
        // As an installed server has it: every diagnostic links to its rule's section.
        server.setRulesDocument("file:///usr/share/doc/knurl/rules.md");
        server.handle(
            R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}})");
        server.handle(R"({"jsonrpc":"2.0","method":"initialized","params":{}})");
        send("textDocument/didOpen", {{"textDocument",
                                       {{"uri", kUri},
                                        {"languageId", "blitzmax"},
                                        {"version", 1},
                                        {"text", documentText()}}}});
        server.publishPending();
    }
    void send(const std::string& method, const Json& params) {
        server.handle(Json{{"jsonrpc", "2.0"}, {"method", method}, {"params", params}}.dump());
    }
    void change(const Json& contentChanges) {
        send("textDocument/didChange", {{"textDocument", {{"uri", kUri}, {"version", ++version}}},
                                        {"contentChanges", contentChanges}});
    }
};

Json position(int line, int character) {
    return {{"line", line}, {"character", character}};
}

// One character typed, then taken back, in the middle of the file: each iteration is one
// keystroke followed by its diagnostics.
void BM_DidChangeToDiagnostics(benchmark::State& state) {
    Session s;
    bool typed = false;
    for (auto _ : state) {
        const Json start = position(5000, 10);
        const Json end = position(5000, typed ? 11 : 10);
        s.change({{{"range", {{"start", start}, {"end", end}}}, {"text", typed ? "" : "x"}}});
        typed = !typed;
        s.server.publishPending();
    }
    state.counters["published"] = double(s.published);
    state.counters["bytes/notification"] = double(s.bytes) / double(s.published);
}
BENCHMARK(BM_DidChangeToDiagnostics)->Unit(benchmark::kMillisecond);

// A client that sends the whole text on every change.
void BM_FullTextChangeToDiagnostics(benchmark::State& state) {
    Session s;
    const std::string text = documentText();
    for (auto _ : state) {
        s.change({{{"text", text}}});
        s.server.publishPending();
    }
}
BENCHMARK(BM_FullTextChangeToDiagnostics)->Unit(benchmark::kMillisecond);

// The code actions of one line once the document is inspected.
void BM_CodeActionsOfALine(benchmark::State& state) {
    Session s;
    int id = 10;
    for (auto _ : state) {
        s.server.handle(Json{{"jsonrpc", "2.0"},
                             {"id", ++id},
                             {"method", "textDocument/codeAction"},
                             {"params",
                              {{"textDocument", {{"uri", kUri}}},
                               {"range", {{"start", position(4, 0)}, {"end", position(4, 0)}}},
                               {"context", {{"diagnostics", Json::array()}}}}}}
                            .dump());
    }
}
BENCHMARK(BM_CodeActionsOfALine)->Unit(benchmark::kMillisecond);

// "Fix all" chosen: the whole text fixed until it settles, one edit per changed line, and the
// workspace/applyEdit request encoded.
void BM_FixAllChosen(benchmark::State& state) {
    Session s;
    int id = 10;
    for (auto _ : state) {
        s.server.handle(Json{{"jsonrpc", "2.0"},
                             {"id", ++id},
                             {"method", "workspace/executeCommand"},
                             {"params", {{"command", "knurl.fixAll"}, {"arguments", {kUri}}}}}
                            .dump());
    }
}
BENCHMARK(BM_FixAllChosen)->Unit(benchmark::kMillisecond);

// The inspection alone, for comparison: what the server adds is the rest.
void BM_InspectionOnly(benchmark::State& state) {
    registerAllTypes();
    KnurlLinter linter;
    const std::string text = documentText();
    std::size_t findings = 0;
    for (auto _ : state)
        findings = linter.inspect("/bench/game/main.bmx", text, LanguageServer::MAX_DIAGNOSTICS)
                       .findings.size();
    state.counters["findings"] = double(findings);
}
BENCHMARK(BM_InspectionOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
