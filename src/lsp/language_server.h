// knurl as a Language Server: JSON-RPC 2.0 requests and notifications in, responses and
// diagnostics out. It keeps the documents the editor has open, inspects the buffer's text (never
// the file on disk) of those in BlitzMax, offers the fixes and disable directives as code actions
// and commands, and shows a rule's documentation on hover. Diagnostics are pushed, or pulled by a
// client that says it pulls. Every message arrives as one body; whatever the client sends, the
// server answers with an error or ignores it, logs why, and goes on.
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
    static constexpr const char* FIX_ALL_COMMAND = "knurl.fixAll";
    static constexpr const char* DISABLE_IN_FILE_COMMAND = "knurl.disableRuleInFile";
    // Diagnostics sent for one document at most, the last of them saying how many more there
    // were: above the 3,590 offenses of the corpus's worst file, and about 1 MB of JSON, which
    // editors still list smoothly; a file full of offenses costs no more than that.
    static constexpr std::size_t MAX_DIAGNOSTICS = 5000;

    // `send` receives each outgoing message body (unframed); `log` each line for standard error.
    LanguageServer(DocumentLinter& linter, Send send, Log log,
                   ServerIdentity identity = {"knurl", ""},
                   std::size_t maxDiagnostics = MAX_DIAGNOSTICS);

    // The "file:" URI of docs/rules.md, which diagnostics link to; none when unset or "".
    void setRulesDocument(std::string uri) { _rulesDocument = std::move(uri); }
    // A line for the log: standard error, and the client's log (window/logMessage).
    void log(std::string_view line);

    // One message body as read from the client.
    void handle(std::string_view body);
    // Bodies that arrived together: a request cancelled by a later message of the same batch is
    // answered with "request cancelled" instead of being carried out.
    void handleBatch(const std::vector<std::string>& bodies);
    // Inspects every document changed since its last inspection and publishes its diagnostics;
    // called when no message is waiting, so a burst of changes costs one inspection.
    void publishPending();
    bool hasPendingWork() const { return !_pending.empty(); }
    // Looks whether a rules file changed on disk with no word from the client (another program
    // wrote it) and has the documents under it inspected again by publishPending.
    void checkRulesFiles() { recheckRules(); }

    bool exitRequested() const { return _exitRequested; }
    // The process status for the end of the session: 0 after shutdown, 1 without.
    int exitStatus() const { return _state == State::ShutDown ? 0 : 1; }
    PositionEncoding encoding() const { return _encoding; }

  private:
    enum class State { Starting, Running, ShutDown };

    struct OpenDocument {
        explicit OpenDocument(TextDocument text) : document(std::move(text)) {}
        TextDocument document;
        bool linted = false;            // BlitzMax: inspected at all
        std::vector<Finding> findings;  // of the text as last inspected, in order of position
        std::size_t leftOut = 0;        // findings past the limit
        std::string rulesStamp;         // of the rules that applied then
        bool inspected = false;
        bool stale = true;  // the text changed since
    };
    enum class Run { OnType, OnSave };

    void dispatch(const Json& message, const std::set<std::string>& cancelled);
    void request(const Json& id, const std::string& method, const Json& params);
    void notification(const std::string& method, const Json& params);

    Json initialize(const Json& params);
    Json codeActions(const Json& params);
    Json resolveCodeAction(const Json& params);
    Json formatting(const Json& params);
    Json hover(const Json& params);
    Json executeCommand(const Json& params);
    void pullDiagnostics(const Json& id, const Json& params);
    void pullWorkspaceDiagnostics(const Json& id);
    void didOpen(const Json& params);
    void didChange(const Json& params);
    void didSave(const Json& params);
    void didClose(const Json& params);
    void didChangeWatchedFiles(const Json& params);
    void didChangeConfiguration(const Json& params);
    void applySettings(const Json& settings);

    OpenDocument& openDocument(const Json& textDocument);
    OpenDocument& openDocumentByUri(const std::string& uri);
    OpenDocument& commandDocument(const Json& arguments);
    void bringUpToDate(OpenDocument& open);
    std::string keyOf(std::string_view uri) const;
    // Inspects the document's text if it changed since, without publishing.
    void refresh(OpenDocument& open);
    void inspect(OpenDocument& open);
    void changed(OpenDocument& open);
    void recheckRules();
    void inspectAllAgain();
    std::string diagnosticsNotification(const OpenDocument& open) const;
    void appendDiagnostics(std::string& out, const OpenDocument& open) const;
    Json fixAllEdit(const TextDocument& document);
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
    std::size_t _maxDiagnostics;
    std::string _rulesDocument;
    std::string _root;  // the workspace's folder, for a relative rulesFile
    LintSettings _settings;
    Run _run = Run::OnType;
    bool _pulls = false;            // the client asks for diagnostics (textDocument/diagnostic)
    bool _refreshesPulled = false;  // ... and can be told to ask again
    State _state = State::Starting;
    bool _exitRequested = false;
    bool _watchesByRegistration = false;
    bool _resolvesEdits = false;  // the client fills in an action's edit through codeAction/resolve
    PositionEncoding _encoding = PositionEncoding::Utf16;
    long long _nextRequestId = 1;
    std::map<std::string, OpenDocument> _documents;  // by the URI's normal form
    std::set<std::string> _pending;                  // normal forms of the URIs to inspect
    std::string _shownFailure;                       // the last inspection failure shown
};
