#include "lsp/language_server.h"

#include <algorithm>
#include <stdexcept>

#include "core/ascii_text.h"
#include "core/process_paths.h"
#include "lsp/file_uri.h"
#include "lsp/rule_documentation.h"
#include "platform/path_ops.h"
#include "platform/platform.h"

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

// Whether a document is BlitzMax: by the language the client names, or for a client that names
// another (many name every unknown type "plaintext"), by a ".bmx" name.
bool isBlitzMax(const std::string& languageId, const std::string& path) {
    const std::string id = AsciiLowered(languageId);
    if (id == "blitzmax" || id == "bmx") return true;
    return EqualsIgnoringCase(ExtractExt(path), "bmx");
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

LanguageServer::LanguageServer(DocumentLinter& linter, Send send, Log log, ServerIdentity identity,
                               std::size_t maxDiagnostics)
    : _linter(linter),
      _send(std::move(send)),
      _log(std::move(log)),
      _identity(std::move(identity)),
      _maxDiagnostics(std::max<std::size_t>(maxDiagnostics, 1)) {}

void LanguageServer::log(std::string_view line) {
    _log(line);
    // Once the session is over the client reads nothing more.
    if (!_exitRequested)
        notify("window/logMessage", {{"type", 2}, {"message", "knurl: " + std::string(line)}});
}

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
            log("a message that is not JSON");
            respondError(nullptr, PARSE_ERROR, "the message is not JSON");
            continue;
        }
        dispatch(message, cancelled);
        if (_exitRequested) return;
    }
}

void LanguageServer::dispatch(const Json& message, const std::set<std::string>& cancelled) {
    if (!message.is_object()) {
        log("a message that is not a JSON object");
        respondError(nullptr, INVALID_REQUEST, "a message must be a JSON object");
        return;
    }
    const Json* id = find(message, "id");
    const bool idUsable = id && (id->is_number_integer() || id->is_string());
    static const Json kNull;
    const Json& replyId = idUsable ? *id : kNull;
    const Json* version = find(message, "jsonrpc");
    if (!version || *version != "2.0") {
        log("a message that is not JSON-RPC 2.0");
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
                log("the client answered a request with an error: " +
                    (text && text->is_string() ? text->get<std::string>() : "(no message)"));
            return;
        }
        log("a message with neither a method nor a result");
        respondError(replyId, INVALID_REQUEST, "a message needs a \"method\"");
        return;
    }
    if (!method->is_string() || (id && !idUsable)) {
        log("a message whose method or id has the wrong type");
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
        } else if (method == "textDocument/hover") {
            respond(id, hover(params));
        } else if (method == "workspace/executeCommand") {
            respond(id, executeCommand(params));
        } else if (method == "textDocument/diagnostic") {
            pullDiagnostics(id, params);
        } else if (method == "workspace/diagnostic") {
            pullWorkspaceDiagnostics(id);
        } else {
            respondError(id, METHOD_NOT_FOUND, "unknown method \"" + method + "\"");
        }
    } catch (const ProtocolError& e) {
        log(method + ": " + e.what());
        respondError(id, e.code, e.what());
    } catch (const Json::exception& e) {
        log(method + ": " + e.what());
        respondError(id, INVALID_PARAMS, e.what());
    } catch (const std::exception& e) {
        log(method + ": " + e.what());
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
        } else if (method == "workspace/didChangeConfiguration") {
            didChangeConfiguration(params);
        }
        // Any other notification ($/cancelRequest included, handled with its batch) needs nothing.
    } catch (const std::exception& e) {
        log(method + " ignored: " + e.what());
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
    // A client that pulls diagnostics gets them only so: pushed as well, they would be listed
    // twice.
    _pulls = findPath(params, {"capabilities", "textDocument", "diagnostic"}) != nullptr;
    const Json* refresh =
        findPath(params, {"capabilities", "workspace", "diagnostics", "refreshSupport"});
    _refreshesPulled = _pulls && refresh && *refresh == true;
    // The workspace's folder, against which a relative rulesFile is read.
    const Json* folders = find(params, "workspaceFolders");
    const Json* rootUri = find(params, "rootUri");
    if (folders && folders->is_array() && !folders->empty())
        rootUri = find(folders->front(), "uri");
    if (rootUri && rootUri->is_string()) _root = PathFromFileUri(rootUri->get<std::string>());
    _state = State::Running;
    if (const Json* options = find(params, "initializationOptions")) applySettings(*options);

    Json capabilities = {
        {"positionEncoding", PositionEncodingName(_encoding)},
        {"textDocumentSync",
         {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}}},
        {"codeActionProvider",
         {{"codeActionKinds", {"quickfix", FIX_ALL_KIND}}, {"resolveProvider", _resolvesEdits}}},
        {"documentFormattingProvider", true},
        {"hoverProvider", true},
        {"diagnosticProvider",
         {{"identifier", "knurl"},
          {"interFileDependencies", false},
          {"workspaceDiagnostics", true}}},
        {"executeCommandProvider", {{"commands", {FIX_ALL_COMMAND, DISABLE_IN_FILE_COMMAND}}}},
    };
    Json result = {{"capabilities", capabilities}, {"serverInfo", {{"name", _identity.name}}}};
    if (!_identity.version.empty()) result["serverInfo"]["version"] = _identity.version;
    return result;
}

std::string LanguageServer::keyOf(std::string_view uri) const {
    return NormalizedFileUri(uri, std::string_view(Platform::NAME) == "win32");
}

LanguageServer::OpenDocument& LanguageServer::openDocumentByUri(const std::string& uri) {
    const auto it = _documents.find(keyOf(uri));
    if (it == _documents.end()) throw invalidParams("the document " + uri + " is not open");
    return it->second;
}

LanguageServer::OpenDocument& LanguageServer::openDocument(const Json& textDocument) {
    return openDocumentByUri(stringMember(textDocument, "uri"));
}

void LanguageServer::didOpen(const Json& params) {
    const Json& textDocument = member(params, "textDocument");
    std::string uri = stringMember(textDocument, "uri");
    std::string text = stringMember(textDocument, "text");
    const Json* language = find(textDocument, "languageId");
    std::string path = PathFromFileUri(uri);
    const bool linted =
        isBlitzMax(language && language->is_string() ? language->get<std::string>() : "", path);
    const std::string key = keyOf(uri);
    // Opened again as something else (another language, another spelling): what was published
    // under the old form goes.
    if (const auto old = _documents.find(key); old != _documents.end()) {
        const std::string& spelled = old->second.document.uri();
        if (old->second.linted && !_pulls && (!linted || spelled != uri))
            notify("textDocument/publishDiagnostics",
                   {{"uri", spelled}, {"diagnostics", Json::array()}});
        _documents.erase(old);
    }
    OpenDocument& open =
        _documents
            .emplace(key, OpenDocument(TextDocument(std::move(uri), std::move(path),
                                                    std::move(text), versionOf(textDocument))))
            .first->second;
    open.linted = linted;
    // Opened once, inspected once, however the client has the server run.
    if (linted && !_pulls) _pending.insert(key);
}

void LanguageServer::changed(OpenDocument& open) {
    open.stale = true;
    if (open.linted && !_pulls && _run == Run::OnType) _pending.insert(keyOf(open.document.uri()));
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
    changed(open);
}

void LanguageServer::didSave(const Json& params) {
    const std::string uri = stringMember(member(params, "textDocument"), "uri");
    // A saved rules file applies to the documents under it; a saved document is inspected again
    // (where the rules file is checked as well).
    if (isRulesFile(uri)) {
        recheckRules();
        return;
    }
    const auto it = _documents.find(keyOf(uri));
    if (it == _documents.end() || !it->second.linted || _pulls) return;
    it->second.stale = true;
    _pending.insert(it->first);
}

void LanguageServer::didClose(const Json& params) {
    const std::string uri = stringMember(member(params, "textDocument"), "uri");
    const auto it = _documents.find(keyOf(uri));
    if (it == _documents.end()) throw invalidParams("the document " + uri + " is not open");
    const std::string spelled = it->second.document.uri();
    const bool linted = it->second.linted;
    _pending.erase(it->first);
    _documents.erase(it);
    if (linted && !_pulls)
        notify("textDocument/publishDiagnostics",
               {{"uri", spelled}, {"diagnostics", Json::array()}});
}

void LanguageServer::didChangeWatchedFiles(const Json& params) {
    const Json& changes = member(params, "changes");
    if (!changes.is_array()) throw invalidParams("\"changes\" must be an array");
    for (const Json& change : changes) {
        if (isRulesFile(stringMember(change, "uri"))) {
            recheckRules();
            return;
        }
    }
}

void LanguageServer::didChangeConfiguration(const Json& params) {
    const Json* settings = find(params, "settings");
    if (!settings) return;  // a client that sends the settings on request only
    applySettings(*settings);
}

// Settings as the command line's options mean them. A settings object may hold knurl's own
// under "knurl" (as VS Code sends them), or be knurl's own. Each message sets the keys it names;
// null puts a key back to its default.
void LanguageServer::applySettings(const Json& given) {
    if (!given.is_object()) return;
    const Json* own = find(given, "knurl");
    const Json& settings = own && own->is_object() ? *own : given;
    LintSettings lint = _settings;
    Run run = _run;
    std::vector<std::string> warnings;
    // A list of rules: "a, b" or ["a", "b"].
    const auto list = [&](const std::string& key, const Json& value) -> std::optional<std::string> {
        if (value.is_string()) return value.get<std::string>();
        if (value.is_array()) {
            std::string joined;
            for (const Json& item : value) {
                if (!item.is_string()) {
                    warnings.push_back("setting \"" + key + "\" must list rule names as strings");
                    return std::nullopt;
                }
                if (!joined.empty()) joined += ',';
                joined += item.get_ref<const std::string&>();
            }
            return joined;
        }
        warnings.push_back("setting \"" + key + "\" must be a string or a list of strings");
        return std::nullopt;
    };
    for (const auto& [key, value] : settings.items()) {
        if (key == "rulesFile") {
            if (value.is_null() || (value.is_string() && value.get<std::string>().empty())) {
                lint.rulesFile.clear();
            } else if (!value.is_string()) {
                warnings.push_back("setting \"rulesFile\" must be a string");
            } else {
                const std::string path = value.get<std::string>();
                const std::string& base = _root.empty() ? ProcessPaths::launchDirectory() : _root;
                lint.rulesFile =
                    IsAbsolutePath(path) ? RealPath(path) : RealPath(base + "/" + path);
            }
        } else if (key == "select") {
            if (value.is_null())
                lint.select.reset();
            else if (std::optional<std::string> names = list(key, value))
                lint.select = *names;
        } else if (key == "ignore") {
            if (value.is_null())
                lint.ignore.clear();
            else if (std::optional<std::string> names = list(key, value))
                lint.ignore = *names;
        } else if (key == "unsafeFixes") {
            if (value.is_null() || value.is_boolean())
                lint.unsafeFixes = value.is_boolean() && value.get<bool>();
            else
                warnings.push_back("setting \"unsafeFixes\" must be true or false");
        } else if (key == "run") {
            if (value.is_null() || value == "onType")
                run = Run::OnType;
            else if (value == "onSave")
                run = Run::OnSave;
            else
                warnings.push_back("setting \"run\" must be \"onType\" or \"onSave\"");
        } else {
            warnings.push_back("unknown setting \"" + key + "\"");
        }
    }
    const bool lintChanged = !(lint == _settings);
    if (lintChanged) {
        _settings = lint;
        for (std::string& warning : _linter.configure(_settings))
            warnings.push_back(std::move(warning));
    }
    _run = run;
    if (!warnings.empty()) {
        std::string text;
        for (std::size_t i = 0; i < warnings.size(); ++i) {
            if (i) text += "; ";
            text += warnings[i];
        }
        log(text);
        notify("window/showMessage", {{"type", 2}, {"message", "knurl: " + text}});
    }
    if (lintChanged) inspectAllAgain();
}

// The rules of every open document may be others now.
void LanguageServer::inspectAllAgain() {
    bool any = false;
    for (auto& [key, open] : _documents) {
        if (!open.linted) continue;
        open.stale = true;
        any = true;
        if (!_pulls) _pending.insert(key);
    }
    // Never before the answer to initialize, when no document is open yet.
    if (any && _refreshesPulled) sendRequest("workspace/diagnostic/refresh", nullptr);
}

// A rules file may have changed: each inspected document whose rules are no longer those it was
// inspected under is inspected again. A few file-status calls per open document.
void LanguageServer::recheckRules() {
    bool any = false;
    for (auto& [key, open] : _documents) {
        if (!open.linted || !open.inspected) continue;
        if (_linter.rulesStamp(open.document.path()) == open.rulesStamp) continue;
        open.stale = true;
        any = true;
        if (!_pulls) _pending.insert(key);
    }
    if (any && _refreshesPulled) sendRequest("workspace/diagnostic/refresh", nullptr);
}

void LanguageServer::publishPending() {
    // An inspection that finds its rules file changed adds the documents under the same file;
    // each is inspected once under the new rules, so this ends.
    while (!_pending.empty()) {
        const auto it = _documents.find(*_pending.begin());
        if (it == _documents.end())
            _pending.erase(_pending.begin());
        else
            inspect(it->second);
    }
}

void LanguageServer::refresh(OpenDocument& open) {
    if (!open.stale && open.inspected) return;
    const std::string before = open.rulesStamp;
    const bool firstTime = !open.inspected;
    try {
        Inspection inspection =
            _linter.inspect(open.document.path(), open.document.text(), _maxDiagnostics);
        open.findings = std::move(inspection.findings);
        open.leftOut = inspection.leftOut;
        open.rulesStamp = std::move(inspection.rulesStamp);
        _shownFailure.clear();
    } catch (const std::exception& e) {
        log("inspecting " + open.document.uri() + " failed: " + e.what());
        open.findings.clear();
        open.leftOut = 0;
        open.rulesStamp = _linter.rulesStamp(open.document.path());
        // Shown once, not on every keystroke while the cause (a rules file, say) lasts.
        if (_shownFailure != e.what()) {
            _shownFailure = e.what();
            notify("window/showMessage", {{"type", 1}, {"message", "knurl: " + _shownFailure}});
        }
    }
    open.inspected = true;
    open.stale = false;
    // Its rules changed on disk since it was inspected last: so may those of the others.
    if (!firstTime && open.rulesStamp != before) recheckRules();
}

void LanguageServer::inspect(OpenDocument& open) {
    _pending.erase(keyOf(open.document.uri()));
    if (!open.linted) return;
    open.stale = true;  // asked for: inspected whatever it was
    refresh(open);
    if (!_pulls) _send(diagnosticsNotification(open));
}

// A long file can have thousands of offenses on every keystroke, so this notification is written
// straight into its text rather than built as a JSON tree first; the library still encodes every
// string, and each distinct rule name and message only once.
std::string LanguageServer::diagnosticsNotification(const OpenDocument& open) const {
    std::string body =
        R"({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":)";
    body += Json(open.document.uri()).dump(-1, ' ', false, Json::error_handler_t::replace);
    body += ",\"version\":";
    body += std::to_string(open.document.version());
    body += ",\"diagnostics\":";
    appendDiagnostics(body, open);
    body += "}}";
    return body;
}

// The document's diagnostics as a JSON array, at most the limit: past it, the last one says how
// many offenses were left out.
void LanguageServer::appendDiagnostics(std::string& body, const OpenDocument& open) const {
    std::map<std::string_view, std::string> encoded;
    const auto string = [&](std::string_view text) -> const std::string& {
        std::string& json = encoded[text];
        if (json.empty())
            json = Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
        return json;
    };
    std::map<std::string_view, std::string> links;  // the codeDescription member of a rule
    const auto link = [&](std::string_view rule) -> const std::string& {
        const auto [it, fresh] = links.try_emplace(rule);
        if (fresh && !_rulesDocument.empty())
            if (const std::optional<RuleDocumentation> docs = DocumentationOfRule(rule);
                docs && !docs->anchor.empty())
                it->second = ",\"codeDescription\":{\"href\":" +
                             Json(_rulesDocument + "#" + docs->anchor).dump() + "}";
        return it->second;
    };
    const auto position = [](std::string& out, const LspPosition& at) {
        out += "{\"line\":";
        out += std::to_string(at.line);
        out += ",\"character\":";
        out += std::to_string(at.character);
        out += '}';
    };
    const auto range = [&](const LspRange& where) {
        body += "{\"range\":{\"start\":";
        position(body, where.start);
        body += ",\"end\":";
        position(body, where.end);
    };
    const bool cut = open.leftOut > 0;
    const std::size_t shown =
        cut ? std::min(open.findings.size(), _maxDiagnostics - 1) : open.findings.size();
    body += '[';
    for (std::size_t i = 0; i < shown; ++i) {
        const Finding& finding = open.findings[i];
        if (i) body += ',';
        range(findingRange(open, finding));
        body += finding.isError ? "},\"severity\":1" : "},\"severity\":2";
        body += ",\"source\":\"knurl\",\"code\":";
        body += string(finding.rule);
        body += link(finding.rule);
        body += ",\"message\":";
        body += string(finding.message);
        body += '}';
    }
    if (cut) {
        const std::size_t more = open.leftOut + (open.findings.size() - shown);
        const LspPosition at =
            shown < open.findings.size()
                ? open.document.positionAt(open.findings[shown].offset, _encoding)
                : open.document.positionAt(open.document.text().size(), _encoding);
        if (shown) body += ',';
        range({at, at});
        body += "},\"severity\":3,\"source\":\"knurl\",\"message\":";
        body += Json(std::to_string(more) + " more offenses in this file are not shown (knurl " +
                     "sends at most " + std::to_string(_maxDiagnostics) + " per document)")
                    .dump();
        body += '}';
    }
    body += ']';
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

// Brings the findings up to the text before a request reads them: published as well when the
// server pushes them as the user types.
void LanguageServer::bringUpToDate(OpenDocument& open) {
    if (!open.linted || (!open.stale && open.inspected)) return;
    if (!_pulls && _run == Run::OnType)
        inspect(open);
    else
        refresh(open);
}

Json LanguageServer::codeActions(const Json& params) {
    OpenDocument& open = openDocument(member(params, "textDocument"));
    const LspRange wanted = range(member(params, "range"));
    const Json* only = findPath(params, {"context", "only"});
    bringUpToDate(open);

    const TextDocument& document = open.document;
    Json fixes = Json::array();
    Json disables = Json::array();
    Json fileDisables = Json::array();
    std::set<std::pair<std::size_t, std::string>> disabled;
    std::set<std::string> disabledInFile;
    bool anyFix = false;
    for (const Finding& finding : open.findings) {
        // "Fix all" makes the unsafe fixes only under the unsafeFixes setting, as --fix does.
        anyFix = anyFix || (!finding.fix.empty() && (!finding.unsafeFix || _settings.unsafeFixes));
        const LspRange where = findingRange(open, finding);
        if (where.start.line < wanted.start.line || where.start.line > wanted.end.line) continue;
        const Json diagnostics = Json::array({diagnostic(open, finding)});
        // One fix the user picks is made whatever the setting; an unsafe one says so.
        if (!finding.fix.empty() && kindWanted(only, "quickfix")) {
            fixes.push_back(
                {{"title", (finding.unsafeFix ? "Fix (unsafe): " : "Fix: ") + finding.message},
                 {"kind", "quickfix"},
                 {"diagnostics", diagnostics},
                 {"isPreferred", !finding.unsafeFix},
                 {"edit", workspaceEdit(document, finding.fix)}});
        }
        if (finding.rule.empty() || !kindWanted(only, "quickfix")) continue;
        const std::size_t lineStart = lineAround(document.text(), finding.offset).first;
        if (disabled.insert({lineStart, finding.rule}).second) {
            if (const std::optional<ByteEdit> edit =
                    DisableLineEdit(document.text(), lineStart, finding.rule))
                disables.push_back({{"title", "Disable " + finding.rule + " for this line"},
                                    {"kind", "quickfix"},
                                    {"diagnostics", diagnostics},
                                    {"edit", workspaceEdit(document, {*edit})}});
        }
        if (disabledInFile.insert(finding.rule).second) {
            if (const std::optional<ByteEdit> edit =
                    DisableInFileEdit(document.text(), finding.rule))
                fileDisables.push_back({{"title", "Disable " + finding.rule + " for this file"},
                                        {"kind", "quickfix"},
                                        {"diagnostics", diagnostics},
                                        {"edit", workspaceEdit(document, {*edit})}});
        }
    }
    Json actions = std::move(fixes);
    for (Json* group : {&disables, &fileDisables})
        for (Json& action : *group)
            actions.push_back(std::move(action));
    // The fixes of the whole text are made only when the action is resolved or chosen: making
    // them for every request would cost a whole inspection and more each time.
    if (anyFix && kindWanted(only, FIX_ALL_KIND)) {
        Json fixAll = {{"title", "Fix all knurl offenses"}, {"kind", FIX_ALL_KIND}};
        if (_resolvesEdits)
            fixAll["data"] = {{"uri", document.uri()}};
        else
            fixAll["command"] = {{"title", "Fix all knurl offenses"},
                                 {"command", FIX_ALL_COMMAND},
                                 {"arguments", {document.uri()}}};
        actions.push_back(std::move(fixAll));
    }
    return actions;
}

// The edits of every safe fix, one per changed line.
Json LanguageServer::fixAllEdit(const TextDocument& document) {
    const std::string fixed = _linter.fixAll(document.path(), document.text());
    return workspaceEdit(document, LineEdits(document.text(), fixed));
}

// The edit of a "Fix all" action offered without one. The reply is built afresh rather than
// from the client's copy, whose nesting has no limit.
Json LanguageServer::resolveCodeAction(const Json& params) {
    const Json* kind = find(params, "kind");
    const Json* data = find(params, "data");
    if (!kind || *kind != FIX_ALL_KIND || !data)
        throw invalidParams("not a code action that knurl resolves");
    const TextDocument& document = openDocument(*data).document;
    return {{"title", "Fix all knurl offenses"},
            {"kind", FIX_ALL_KIND},
            {"data", {{"uri", document.uri()}}},
            {"edit", fixAllEdit(document)}};
}

Json LanguageServer::formatting(const Json& params) {
    const OpenDocument& open = openDocument(member(params, "textDocument"));
    const TextDocument& document = open.document;
    Json edits = Json::array();
    if (!open.linted) return edits;
    const std::string fixed = _linter.fixAll(document.path(), document.text());
    for (const ByteEdit& edit : LineEdits(document.text(), fixed))
        edits.push_back(textEdit(document, edit));
    return edits;
}

// The documentation of each rule whose diagnostic covers the position.
Json LanguageServer::hover(const Json& params) {
    OpenDocument& open = openDocument(member(params, "textDocument"));
    const LspPosition at = position(member(params, "position"));
    bringUpToDate(open);
    const TextDocument& document = open.document;
    const std::size_t offset = document.offsetAt(at, _encoding);
    std::string markdown;
    std::set<std::string_view> shown;
    std::optional<LspRange> first;
    for (const Finding& finding : open.findings) {
        if (finding.offset > offset) break;  // in order of position
        const std::size_t end =
            std::max(finding.offset, std::min(lineAround(document.text(), finding.offset).second,
                                              finding.offset + finding.length));
        if (offset > end || !shown.insert(finding.rule).second) continue;
        const std::optional<RuleDocumentation> docs = DocumentationOfRule(finding.rule);
        if (!docs) continue;
        if (!first) first = findingRange(open, finding);
        if (!markdown.empty()) markdown += "\n\n---\n\n";
        markdown += docs->markdown;
        if (!_rulesDocument.empty() && !docs->anchor.empty())
            markdown += "\n\n[Documentation](" + _rulesDocument + "#" + docs->anchor + ")";
    }
    if (markdown.empty()) return nullptr;
    return {{"contents", {{"kind", "markdown"}, {"value", markdown}}},
            {"range", rangeJson(*first)}};
}

// A command's document: its first argument, a URI or an object holding one.
LanguageServer::OpenDocument& LanguageServer::commandDocument(const Json& arguments) {
    if (!arguments.is_array() || arguments.empty())
        throw invalidParams("the command needs the document's URI as its first argument");
    const Json& first = arguments.front();
    return first.is_string() ? openDocumentByUri(first.get<std::string>()) : openDocument(first);
}

Json LanguageServer::executeCommand(const Json& params) {
    const std::string command = stringMember(params, "command");
    static const Json kNoArguments = Json::array();
    const Json* given = find(params, "arguments");
    const Json& arguments = given ? *given : kNoArguments;
    if (command == FIX_ALL_COMMAND) {
        OpenDocument& open = commandDocument(arguments);
        if (!open.linted) return nullptr;
        Json edit = fixAllEdit(open.document);
        if (!edit["changes"].front().empty())
            sendRequest("workspace/applyEdit",
                        {{"label", "Fix all knurl offenses"}, {"edit", std::move(edit)}});
    } else if (command == DISABLE_IN_FILE_COMMAND) {
        OpenDocument& open = commandDocument(arguments);
        if (!open.linted) return nullptr;  // no directive in a file that is not BlitzMax
        const Json* rule = arguments.size() > 1 ? &arguments[1] : find(arguments.front(), "rule");
        if (!rule || !rule->is_string())
            throw invalidParams("the command needs the rule's name as its second argument");
        const std::optional<ByteEdit> edit =
            DisableInFileEdit(open.document.text(), rule->get<std::string>());
        if (edit)
            sendRequest("workspace/applyEdit",
                        {{"label", "Disable " + rule->get<std::string>() + " for this file"},
                         {"edit", workspaceEdit(open.document, {*edit})}});
    } else {
        throw invalidParams("unknown command \"" + command + "\"");
    }
    return nullptr;
}

// textDocument/diagnostic: a full report each time, written as the published one is.
void LanguageServer::pullDiagnostics(const Json& id, const Json& params) {
    OpenDocument& open = openDocument(member(params, "textDocument"));
    std::string body =
        R"({"jsonrpc":"2.0","id":)" + id.dump() + R"(,"result":{"kind":"full","items":)";
    if (open.linted) {
        refresh(open);
        appendDiagnostics(body, open);
    } else {
        body += "[]";
    }
    body += "}}";
    _send(body);
}

// workspace/diagnostic: the reports of the open documents in BlitzMax.
void LanguageServer::pullWorkspaceDiagnostics(const Json& id) {
    std::string body = R"({"jsonrpc":"2.0","id":)" + id.dump() + R"(,"result":{"items":[)";
    bool any = false;
    for (auto& [key, open] : _documents) {
        if (!open.linted) continue;
        refresh(open);
        if (any) body += ',';
        any = true;
        body += R"({"kind":"full","uri":)";
        body += Json(open.document.uri()).dump(-1, ' ', false, Json::error_handler_t::replace);
        body += ",\"version\":" + std::to_string(open.document.version()) + ",\"items\":";
        appendDiagnostics(body, open);
        body += '}';
    }
    body += "]}}";
    _send(body);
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
