// knurl as a Language Server: JSON-RPC 2.0 requests and notifications in, responses and
// published diagnostics out. It keeps the documents the editor has open, inspects the buffer's
// text (never the file on disk) and offers the fixes and a disable-line directive as code
// actions. Every message arrives as one body; whatever the client sends, the server answers with
// an error or ignores it, logs why, and goes on.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/document_linter.h"
#include "lsp/position_encoding.h"
#include "lsp/text_document.h"
#include "lsp/text_edits.h"

// How the server names itself to the client.
struct ServerIdentity {
    std::string name;
    std::string version;
};

class LanguageServer {
  public:
    using Json = nlohmann::json;
    using Send = std::function<void(const std::string& body)>;
    using Log = std::function<void(std::string_view line)>;

    // JSON-RPC and LSP error codes.
    static constexpr int PARSE_ERROR = -32700;
    static constexpr int INVALID_REQUEST = -32600;
    static constexpr int METHOD_NOT_FOUND = -32601;
    static constexpr int INVALID_PARAMS = -32602;
    static constexpr int INTERNAL_ERROR = -32603;
    static constexpr int SERVER_NOT_INITIALIZED = -32002;
    static constexpr int REQUEST_CANCELLED = -32800;

    static constexpr const char* FIX_ALL_KIND = "source.fixAll.knurl";
    static constexpr const char* RULES_FILE_NAME = "knurl_rules.ini";

    // `send` receives each outgoing message body (unframed); `log` each line for standard error.
    LanguageServer(DocumentLinter& linter, Send send, Log log,
                   ServerIdentity identity = {"knurl", ""});

    // One message body as read from the client.
    void handle(std::string_view body);
    // Bodies that arrived together: a request cancelled by a later message of the same batch is
    // answered with "request cancelled" instead of being carried out.
    void handleBatch(const std::vector<std::string>& bodies);
    // Inspects every document changed since its last inspection and publishes its diagnostics;
    // called when no message is waiting, so a burst of changes costs one inspection.
    void publishPending();
    bool hasPendingWork() const { return !_pending.empty(); }

    bool exitRequested() const { return _exitRequested; }
    // The process status for the end of the session: 0 after shutdown, 1 without.
    int exitStatus() const { return _state == State::ShutDown ? 0 : 1; }
    PositionEncoding encoding() const { return _encoding; }

  private:
    enum class State { Starting, Running, ShutDown };

    struct OpenDocument {
        TextDocument document;
        std::vector<Finding> findings;  // of the text as last inspected
        bool inspected = false;
    };

    void dispatch(const Json& message, const std::set<std::string>& cancelled);
    void request(const Json& id, const std::string& method, const Json& params);
    void notification(const std::string& method, const Json& params);

    Json initialize(const Json& params);
    Json codeActions(const Json& params);
    Json resolveCodeAction(const Json& params);
    Json formatting(const Json& params);
    void didOpen(const Json& params);
    void didChange(const Json& params);
    void didSave(const Json& params);
    void didClose(const Json& params);
    void didChangeWatchedFiles(const Json& params);

    OpenDocument& openDocument(const Json& textDocument);
    void inspect(OpenDocument& open);
    std::string diagnosticsNotification(const OpenDocument& open) const;
    void rulesChanged();
    Json diagnostic(const OpenDocument& open, const Finding& finding) const;
    LspRange findingRange(const OpenDocument& open, const Finding& finding) const;
    Json textEdit(const TextDocument& document, const ByteEdit& edit) const;
    Json workspaceEdit(const TextDocument& document, const std::vector<ByteEdit>& edits) const;
    LspRange range(const Json& value) const;
    LspPosition position(const Json& value) const;

    void respond(const Json& id, Json result);
    void respondError(const Json& id, int code, const std::string& message);
    void notify(const std::string& method, Json params);
    void sendRequest(const std::string& method, Json params);
    void write(const Json& message);

    DocumentLinter& _linter;
    Send _send;
    Log _log;
    ServerIdentity _identity;
    State _state = State::Starting;
    bool _exitRequested = false;
    bool _watchesByRegistration = false;
    bool _resolvesEdits = false;  // the client fills in an action's edit through codeAction/resolve
    PositionEncoding _encoding = PositionEncoding::Utf16;
    long long _nextRequestId = 1;
    std::map<std::string, OpenDocument> _documents;  // by URI as the client wrote it
    std::set<std::string> _pending;                  // URIs to inspect
    std::string _shownFailure;                       // the last inspection failure shown
};
