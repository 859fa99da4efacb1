// The language server fed arbitrary bytes on its input, after an initialize: whatever the
// framing, the JSON, the types or the positions, it answers or ignores each message and goes on,
// and everything it writes is JSON.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lsp/knurl_linter.h"
#include "lsp/language_server.h"
#include "lsp/message_framing.h"
#include "shell/app_types.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static KnurlLinter* linter = [] {
        registerAllTypes();
        return new KnurlLinter();  // lives as long as the fuzzing process
    }();
    LanguageServer server(
        *linter,
        [](const std::string& body) {
            if (!nlohmann::json::accept(body)) __builtin_trap();
        },
        [](std::string_view) {});
    server.handle(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"capabilities":{}}})");
    server.handle(R"({"jsonrpc":"2.0","method":"initialized"})");

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t at = 0;
    // Small pieces, so that frames also arrive cut in two.
    MessageReader reader(
        [&](char* buffer, std::size_t room) {
            const std::size_t count = std::min({room, input.size() - at, std::size_t(97)});
            std::copy_n(input.data() + at, count, buffer);
            at += count;
            return count;
        },
        1 << 20);
    for (Frame frame = reader.next(); frame.kind != Frame::Kind::End; frame = reader.next()) {
        if (frame.kind == Frame::Kind::Message) server.handle(frame.body);
        if (server.exitRequested()) break;
        server.publishPending();
    }
    return 0;
}
