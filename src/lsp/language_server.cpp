#include "lsp/language_server.h"

#include <algorithm>
#include <stdexcept>

#include "core/ascii_text.h"
#include "lsp/file_uri.h"

using Json = nlohmann::json;

namespace {

// A message the server cannot use: a request gets it as its error, a notification is logged.
class ProtocolError : public std::runtime_error {
  public:
    ProtocolError(int code, const std::string& text) : std::runtime_error(text), code(code) {}
    int code;
};

ProtocolError invalidParams(const std::string& text) {
    return ProtocolError(LanguageServer::INVALID_PARAMS, text);
}

// The member `key` of an object, nullptr when it is absent or null (or `value` is no object).
const Json* find(const Json& value, const char* key) {
    if (!value.is_object()) return nullptr;
    const auto it = value.find(key);
    return it == value.end() || it->is_null() ? nullptr : &*it;
}

// A member down a path of keys, nullptr when any step is missing.
const Json* findPath(const Json& value, std::initializer_list<const char*> keys) {
    const Json* at = &value;
    for (const char* key : keys)
        if (!(at = find(*at, key))) return nullptr;
    return at;
}

const Json& member(const Json& value, const char* key) {
    if (!value.is_object())
        throw invalidParams("expected an object holding \"" + std::string(key) + "\"");
    const Json* found = find(value, key);
    if (!found) throw invalidParams("\"" + std::string(key) + "\" is missing");
    return *found;
}

std::string stringMember(const Json& value, const char* key) {
    const Json& found = member(value, key);
    if (!found.is_string()) throw invalidParams("\"" + std::string(key) + "\" must be a string");
    return found.get<std::string>();
}

// A position's line or character: a negative number counts as 0, a fraction is wrong.
std::size_t countMember(const Json& value, const char* key) {
    const Json& found = member(value, key);
    if (found.is_number_unsigned()) return found.get<std::size_t>();
    if (found.is_number_integer())
        return static_cast<std::size_t>(std::max<long long>(found.get<long long>(), 0));
    throw invalidParams("\"" + std::string(key) + "\" must be a whole number");
}

long long versionOf(const Json& textDocument) {
    const Json* version = find(textDocument, "version");
    return version && version->is_number_integer() ? version->get<long long>() : 0;
}

std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isRulesFile(const std::string& uri) {
    return EqualsIgnoringCase(fileNameOf(PathFromFileUri(uri)), LanguageServer::RULES_FILE_NAME);
}

// Whether an action of `kind` passes the client's "only" filter: a kind matches itself and the
// kinds below it ("source" lets "source.fixAll.knurl" through).
bool kindWanted(const Json* only, std::string_view kind) {
    if (!only || !only->is_array()) return true;
    for (const Json& wanted : *only) {
        if (!wanted.is_string()) continue;
        const std::string& name = wanted.get_ref<const std::string&>();
        if (kind == name ||
            (kind.starts_with(name) && kind.size() > name.size() && kind[name.size()] == '.'))
            return true;
    }
    return false;
}

// Where the line holding byte `offset` starts and where its text ends (before "\r\n" or "\n").
std::pair<std::size_t, std::size_t> lineAround(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    const std::size_t before = offset == 0 ? std::string_view::npos : text.rfind('\n', offset - 1);
    const std::size_t start = before == std::string_view::npos ? 0 : before + 1;
    std::size_t end = text.find('\n', offset);
    if (end == std::string_view::npos) end = text.size();
    if (end > start && text[end - 1] == '\r') --end;
    return {start, end};
}

}  // namespace

LanguageServer::LanguageServer(DocumentLinter& linter, Send send, Log log, ServerIdentity identity)
    : _linter(linter),
      _send(std::move(send)),
      _log(std::move(log)),
      _identity(std::move(identity)) {}

void LanguageServer::handle(std::string_view body) {
    handleBatch({std::string(body)});
}

void LanguageServer::handleBatch(const std::vector<std::string>& bodies) {
    std::vector<Json> messages;
    messages.reserve(bodies.size());
    std::set<std::string> cancelled;
    for (const std::string& body : bodies) {
        messages.push_back(Json::parse(body, nullptr, false));
        const Json& message = messages.back();
        const Json* method = find(message, "method");
        const Json* id = findPath(message, {"params", "id"});
        if (method && *method == "$/cancelRequest" && id &&
            (id->is_number_integer() || id->is_string()))
            cancelled.insert(id->dump());
    }
    for (const Json& message : messages) {
        if (message.is_discarded()) {
            _log("a message that is not JSON");
            respondError(nullptr, PARSE_ERROR, "the message is not JSON");
            continue;
        }
        dispatch(message, cancelled);
        if (_exitRequested) return;
    }
}

void LanguageServer::dispatch(const Json& message, const std::set<std::string>& cancelled) {
    if (!message.is_object()) {
        _log("a message that is not a JSON object");
        respondError(nullptr, INVALID_REQUEST, "a message must be a JSON object");
        return;
    }
    const Json* id = find(message, "id");
    const bool idUsable = id && (id->is_number_integer() || id->is_string());
    static const Json kNull;
    const Json& replyId = idUsable ? *id : kNull;
    const Json* version = find(message, "jsonrpc");
    if (!version || *version != "2.0") {
        _log("a message that is not JSON-RPC 2.0");
        respondError(replyId, INVALID_REQUEST, "\"jsonrpc\" must be \"2.0\"");
        return;
    }
    const Json* method = find(message, "method");
    if (!method) {
        // The client's answer to a request of ours: nothing waits for it.
        if (id && (message.contains("result") || message.contains("error"))) {
            // Only the error's message is logged: the client's JSON is never written back out,
            // since its nesting has no limit.
            const Json* text = findPath(message, {"error", "message"});
            if (find(message, "error"))
                _log("the client answered a request with an error: " +
                     (text && text->is_string() ? text->get<std::string>() : "(no message)"));
            return;
        }
        _log("a message with neither a method nor a result");
        respondError(replyId, INVALID_REQUEST, "a message needs a \"method\"");
        return;
    }
    if (!method->is_string() || (id && !idUsable)) {
        _log("a message whose method or id has the wrong type");
        respondError(replyId, INVALID_REQUEST,
                     "\"method\" must be a string, \"id\" a number or a string");
        return;
    }
    const Json* params = find(message, "params");
    // Both sides are lvalues, so the client's params are never copied (a copy recurses as deep
    // as they nest).
    static const Json kNoParams = Json::object();
    const Json& arguments = params ? *params : kNoParams;
    const std::string& name = method->get_ref<const std::string&>();
    if (!id) {
        notification(name, arguments);
        return;
    }
    if (cancelled.count(id->dump())) {
        respondError(*id, REQUEST_CANCELLED, "the request was cancelled");
        return;
    }
    request(*id, name, arguments);
}

void LanguageServer::request(const Json& id, const std::string& method, const Json& params) {
    try {
        if (_state == State::Starting && method != "initialize") {
            respondError(id, SERVER_NOT_INITIALIZED, "the server has not been initialized");
        } else if (_state == State::ShutDown) {
            respondError(id, INVALID_REQUEST, "the server has been shut down");
        } else if (method == "initialize") {
            if (_state != State::Starting)
                respondError(id, INVALID_REQUEST, "the server was already initialized");
            else
                respond(id, initialize(params));
        } else if (method == "shutdown") {
            _state = State::ShutDown;
            respond(id, nullptr);
        } else if (method == "textDocument/codeAction") {
            respond(id, codeActions(params));
        } else if (method == "textDocument/formatting") {
            respond(id, formatting(params));
        } else if (method == "codeAction/resolve") {
            respond(id, resolveCodeAction(params));
        } else {
            respondError(id, METHOD_NOT_FOUND, "unknown method \"" + method + "\"");
        }
    } catch (const ProtocolError& e) {
        _log(method + ": " + e.what());
        respondError(id, e.code, e.what());
    } catch (const Json::exception& e) {
        _log(method + ": " + e.what());
        respondError(id, INVALID_PARAMS, e.what());
    } catch (const std::exception& e) {
        _log(method + ": " + e.what());
        respondError(id, INTERNAL_ERROR, e.what());
    }
}

void LanguageServer::notification(const std::string& method, const Json& params) {
    if (method == "exit") {
        _exitRequested = true;
        return;
    }
    // Before initialize and after shutdown only exit counts.
    if (_state != State::Running) return;
    try {
        if (method == "initialized") {
            if (_watchesByRegistration) {
                const Json watcher = {{"globPattern", std::string("**/") + RULES_FILE_NAME}};
                const Json registration = {{"id", "knurl-rules-files"},
                                           {"method", "workspace/didChangeWatchedFiles"},
                                           {"registerOptions", {{"watchers", {watcher}}}}};
                sendRequest("client/registerCapability", {{"registrations", {registration}}});
            }
        } else if (method == "textDocument/didOpen") {
            didOpen(params);
        } else if (method == "textDocument/didChange") {
            didChange(params);
        } else if (method == "textDocument/didSave") {
            didSave(params);
        } else if (method == "textDocument/didClose") {
            didClose(params);
        } else if (method == "workspace/didChangeWatchedFiles") {
            didChangeWatchedFiles(params);
        }
        // Any other notification ($/cancelRequest included, handled with its batch) needs nothing.
    } catch (const std::exception& e) {
        _log(method + " ignored: " + e.what());
    }
}

Json LanguageServer::initialize(const Json& params) {
    if (const Json* offered = findPath(params, {"capabilities", "general", "positionEncodings"})) {
        if (offered->is_array() &&
            std::find(offered->begin(), offered->end(), "utf-8") != offered->end())
            _encoding = PositionEncoding::Utf8;
    }
    const Json* dynamic = findPath(
        params, {"capabilities", "workspace", "didChangeWatchedFiles", "dynamicRegistration"});
    _watchesByRegistration = dynamic && *dynamic == true;
    // A client that resolves an action's edit later is spared fixing the whole text every time
    // it asks for the actions of a line.
    const Json* resolvable = findPath(
        params, {"capabilities", "textDocument", "codeAction", "resolveSupport", "properties"});
    _resolvesEdits = resolvable && resolvable->is_array() &&
                     std::find(resolvable->begin(), resolvable->end(), "edit") != resolvable->end();
    _state = State::Running;

    Json capabilities = {
        {"positionEncoding", PositionEncodingName(_encoding)},
        {"textDocumentSync",
         {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}}},
        {"codeActionProvider",
         {{"codeActionKinds", {"quickfix", FIX_ALL_KIND}}, {"resolveProvider", _resolvesEdits}}},
        {"documentFormattingProvider", true},
    };
    Json result = {{"capabilities", capabilities}, {"serverInfo", {{"name", _identity.name}}}};
    if (!_identity.version.empty()) result["serverInfo"]["version"] = _identity.version;
    return result;
}

LanguageServer::OpenDocument& LanguageServer::openDocument(const Json& textDocument) {
    const std::string uri = stringMember(textDocument, "uri");
    const auto it = _documents.find(uri);
    if (it == _documents.end()) throw invalidParams("the document " + uri + " is not open");
    return it->second;
}

void LanguageServer::didOpen(const Json& params) {
    const Json& textDocument = member(params, "textDocument");
    std::string uri = stringMember(textDocument, "uri");
    std::string text = stringMember(textDocument, "text");
    std::string path = PathFromFileUri(uri);
    _documents.erase(uri);
    _documents.emplace(uri, OpenDocument{TextDocument(uri, std::move(path), std::move(text),
                                                      versionOf(textDocument)),
                                         {},
                                         false});
    _pending.insert(std::move(uri));
}

void LanguageServer::didChange(const Json& params) {
    const Json& textDocument = member(params, "textDocument");
    OpenDocument& open = openDocument(textDocument);
    const Json& changes = member(params, "contentChanges");
    if (!changes.is_array()) throw invalidParams("\"contentChanges\" must be an array");
    // Every change is checked before the first is applied, so a bad one leaves the text whole.
    std::vector<std::pair<std::optional<LspRange>, std::string>> edits;
    for (const Json& change : changes) {
        std::optional<LspRange> where;
        if (find(change, "range")) where = range(member(change, "range"));
        edits.emplace_back(where, stringMember(change, "text"));
    }
    for (const auto& [where, text] : edits)
        open.document.applyChange(where, text, _encoding);
    open.document.setVersion(versionOf(textDocument));
    _pending.insert(open.document.uri());
}

void LanguageServer::didSave(const Json& params) {
    stringMember(member(params, "textDocument"), "uri");
    // A saved rules file, or one changed beside the editor (many clients watch no files), applies
    // from the next inspection on.
    rulesChanged();
}

void LanguageServer::didClose(const Json& params) {
    const std::string uri = stringMember(member(params, "textDocument"), "uri");
    if (!_documents.erase(uri)) throw invalidParams("the document " + uri + " is not open");
    _pending.erase(uri);
    notify("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", Json::array()}});
}

void LanguageServer::didChangeWatchedFiles(const Json& params) {
    const Json& changes = member(params, "changes");
    if (!changes.is_array()) throw invalidParams("\"changes\" must be an array");
    for (const Json& change : changes) {
        if (isRulesFile(stringMember(change, "uri"))) {
            rulesChanged();
            return;
        }
    }
}

void LanguageServer::rulesChanged() {
    _linter.reloadRules();
    for (const auto& [uri, open] : _documents)
        _pending.insert(uri);
}

void LanguageServer::publishPending() {
    std::set<std::string> pending;
    pending.swap(_pending);
    for (const std::string& uri : pending) {
        const auto it = _documents.find(uri);
        if (it != _documents.end()) inspect(it->second);
    }
}

void LanguageServer::inspect(OpenDocument& open) {
    _pending.erase(open.document.uri());
    try {
        open.findings = _linter.inspect(open.document.path(), open.document.text());
    } catch (const std::exception& e) {
        _log("inspecting " + open.document.uri() + " failed: " + e.what());
        open.findings.clear();
        // Shown once, not on every keystroke while the cause (a rules file, say) lasts.
        if (_shownFailure != e.what()) {
            _shownFailure = e.what();
            notify("window/showMessage", {{"type", 1}, {"message", "knurl: " + _shownFailure}});
        }
    }
    open.inspected = true;
    _send(diagnosticsNotification(open));
}

// A long file can have thousands of offenses on every keystroke, so this notification is written
// straight into its text rather than built as a JSON tree first; the library still encodes every
// string, and each distinct rule name and message only once.
std::string LanguageServer::diagnosticsNotification(const OpenDocument& open) const {
    std::map<std::string_view, std::string> encoded;
    const auto string = [&](std::string_view text) -> const std::string& {
        std::string& json = encoded[text];
        if (json.empty())
            json = Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
        return json;
    };
    const auto position = [](std::string& out, const LspPosition& at) {
        out += "{\"line\":";
        out += std::to_string(at.line);
        out += ",\"character\":";
        out += std::to_string(at.character);
        out += '}';
    };
    std::string body =
        R"({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":)";
    body += string(open.document.uri());
    body += ",\"version\":";
    body += std::to_string(open.document.version());
    body += ",\"diagnostics\":[";
    for (const Finding& finding : open.findings) {
        const LspRange where = findingRange(open, finding);
        if (body.back() == '}') body += ',';
        body += "{\"range\":{\"start\":";
        position(body, where.start);
        body += ",\"end\":";
        position(body, where.end);
        body += finding.isError ? "},\"severity\":1" : "},\"severity\":2";
        body += ",\"source\":\"knurl\",\"code\":";
        body += string(finding.rule);
        body += ",\"message\":";
        body += string(finding.message);
        body += '}';
    }
    body += "]}}";
    return body;
}

LspRange LanguageServer::findingRange(const OpenDocument& open, const Finding& finding) const {
    const std::string& text = open.document.text();
    const std::size_t start = std::min(finding.offset, text.size());
    const std::size_t end =
        std::max(start, std::min(lineAround(text, start).second, start + finding.length));
    return {open.document.positionAt(start, _encoding), open.document.positionAt(end, _encoding)};
}

static Json rangeJson(const LspRange& range) {
    return {{"start", {{"line", range.start.line}, {"character", range.start.character}}},
            {"end", {{"line", range.end.line}, {"character", range.end.character}}}};
}

Json LanguageServer::diagnostic(const OpenDocument& open, const Finding& finding) const {
    return {{"range", rangeJson(findingRange(open, finding))},
            {"severity", finding.isError ? 1 : 2},
            {"source", "knurl"},
            {"code", finding.rule},
            {"message", finding.message}};
}

Json LanguageServer::textEdit(const TextDocument& document, const ByteEdit& edit) const {
    const LspRange where{document.positionAt(edit.offset, _encoding),
                         document.positionAt(edit.offset + edit.length, _encoding)};
    return {{"range", rangeJson(where)}, {"newText", edit.replacement}};
}

Json LanguageServer::workspaceEdit(const TextDocument& document,
                                   const std::vector<ByteEdit>& edits) const {
    Json list = Json::array();
    for (const ByteEdit& edit : edits)
        list.push_back(textEdit(document, edit));
    return {{"changes", {{document.uri(), std::move(list)}}}};
}

LspPosition LanguageServer::position(const Json& value) const {
    return {countMember(value, "line"), countMember(value, "character")};
}

LspRange LanguageServer::range(const Json& value) const {
    return {position(member(value, "start")), position(member(value, "end"))};
}

Json LanguageServer::codeActions(const Json& params) {
    OpenDocument& open = openDocument(member(params, "textDocument"));
    const LspRange wanted = range(member(params, "range"));
    const Json* only = findPath(params, {"context", "only"});
    if (!open.inspected || _pending.count(open.document.uri())) inspect(open);

    const TextDocument& document = open.document;
    Json fixes = Json::array();
    Json disables = Json::array();
    std::set<std::pair<std::size_t, std::string>> disabled;
    bool anyFix = false;
    for (const Finding& finding : open.findings) {
        anyFix = anyFix || !finding.fix.empty();
        const LspRange where = findingRange(open, finding);
        if (where.start.line < wanted.start.line || where.start.line > wanted.end.line) continue;
        const Json diagnostics = Json::array({diagnostic(open, finding)});
        if (!finding.fix.empty() && kindWanted(only, "quickfix")) {
            fixes.push_back({{"title", "Fix: " + finding.message},
                             {"kind", "quickfix"},
                             {"diagnostics", diagnostics},
                             {"isPreferred", true},
                             {"edit", workspaceEdit(document, finding.fix)}});
        }
        if (finding.rule.empty() || !kindWanted(only, "quickfix")) continue;
        const std::size_t lineStart = lineAround(document.text(), finding.offset).first;
        if (!disabled.insert({lineStart, finding.rule}).second) continue;
        const std::optional<ByteEdit> edit =
            DisableLineEdit(document.text(), lineStart, finding.rule);
        if (!edit) continue;
        disables.push_back({{"title", "Disable " + finding.rule + " for this line"},
                            {"kind", "quickfix"},
                            {"diagnostics", diagnostics},
                            {"edit", workspaceEdit(document, {*edit})}});
    }
    Json actions = std::move(fixes);
    for (Json& action : disables)
        actions.push_back(std::move(action));
    if (anyFix && kindWanted(only, FIX_ALL_KIND) && _resolvesEdits) {
        actions.push_back({{"title", "Fix all knurl offenses"},
                           {"kind", FIX_ALL_KIND},
                           {"data", {{"uri", document.uri()}}}});
    } else if (anyFix && kindWanted(only, FIX_ALL_KIND)) {
        const std::string fixed = _linter.fixAll(document.path(), document.text());
        if (fixed != document.text()) {
            actions.push_back(
                {{"title", "Fix all knurl offenses"},
                 {"kind", FIX_ALL_KIND},
                 {"edit", workspaceEdit(document, {DifferenceEdit(document.text(), fixed)})}});
        }
    }
    return actions;
}

// The edit of a "Fix all" action offered without one. The reply is built afresh rather than
// from the client's copy, whose nesting has no limit.
Json LanguageServer::resolveCodeAction(const Json& params) {
    const Json* kind = find(params, "kind");
    const Json* data = find(params, "data");
    if (!kind || *kind != FIX_ALL_KIND || !data)
        throw invalidParams("not a code action that knurl resolves");
    const TextDocument& document = openDocument(*data).document;
    const std::string fixed = _linter.fixAll(document.path(), document.text());
    return {{"title", "Fix all knurl offenses"},
            {"kind", FIX_ALL_KIND},
            {"data", {{"uri", document.uri()}}},
            {"edit", workspaceEdit(document, {DifferenceEdit(document.text(), fixed)})}};
}

Json LanguageServer::formatting(const Json& params) {
    const OpenDocument& open = openDocument(member(params, "textDocument"));
    const TextDocument& document = open.document;
    const std::string fixed = _linter.fixAll(document.path(), document.text());
    Json edits = Json::array();
    if (fixed != document.text())
        edits.push_back(textEdit(document, DifferenceEdit(document.text(), fixed)));
    return edits;
}

void LanguageServer::respond(const Json& id, Json result) {
    write({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
}

void LanguageServer::respondError(const Json& id, int code, const std::string& message) {
    write({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

void LanguageServer::notify(const std::string& method, Json params) {
    write({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
}

void LanguageServer::sendRequest(const std::string& method, Json params) {
    write({{"jsonrpc", "2.0"},
           {"id", "knurl-" + std::to_string(_nextRequestId++)},
           {"method", method},
           {"params", std::move(params)}});
}

void LanguageServer::write(const Json& message) {
    // Offense messages quote source text, which need not be UTF-8; such bytes become U+FFFD
    // rather than stopping the reply.
    _send(message.dump(-1, ' ', false, Json::error_handler_t::replace));
}
