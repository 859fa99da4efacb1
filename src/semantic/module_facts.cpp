#include "semantic/module_facts.h"

#include <deque>

#include "lexer/t_lexer.h"
#include "lexer/t_token.h"

namespace semantic {

using syntax::NodeId;
using syntax::NodeKind;

namespace {
// The text of a string literal token without its quotes.
std::string unquoted(std::string_view text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    return std::string(text);
}
}  // namespace

FileReferences ReferencesOf(const TLexer& lexer, const syntax::SyntaxTree& tree) {
    FileReferences references;
    if (tree.empty()) return references;
    const NodeId statements = tree.childOfKind(tree.root(), NodeKind::Block);
    if (statements == syntax::kNoNode) return references;
    for (const NodeId n : tree.children(statements)) {
        const NodeKind kind = tree.kind(n);
        if (kind == NodeKind::Framework) references.importsModules = true;
        if (kind != NodeKind::Include && kind != NodeKind::Import) continue;
        const NodeId what = n + 1;
        if (what >= tree.subtreeEnd(n)) continue;
        if (tree.kind(what) != NodeKind::Literal) {
            references.importsModules = true;
            continue;
        }
        const TokenRef token = lexer.GetToken(tree.firstToken(what));
        if (!token) continue;
        std::string path = unquoted(token->ToString());
        if (kind == NodeKind::Include)
            references.includes.push_back(std::move(path));
        else if (path.ends_with(".bmx"))
            references.imports.push_back(std::move(path));
    }
    return references;
}

ModuleFacts::ModuleFacts(FactsSource& source, const std::string& path, const FileFacts& own)
    : _source(&source) {
    _seen.insert(path);
    _imports = own.imports;
    // Breadth first over the Include lines, each file once: a cycle ends where it closes.
    std::deque<std::string> pending(own.includes.begin(), own.includes.end());
    while (!pending.empty()) {
        const std::string next = std::move(pending.front());
        pending.pop_front();
        if (!_seen.insert(next).second) continue;
        std::shared_ptr<const FileFacts> facts = source.factsOf(next);
        if (!facts) {
            _includesRead = false;
            continue;
        }
        pending.insert(pending.end(), facts->includes.begin(), facts->includes.end());
        _imports.insert(_imports.end(), facts->imports.begin(), facts->imports.end());
        _files.push_back(std::move(facts));
    }
}

bool ModuleFacts::declares(const std::string& key) const {
    for (const auto& file : _files)
        if (file->declared.count(key)) return true;
    return false;
}

bool ModuleFacts::assigns(const std::string& key) const {
    for (const auto& file : _files)
        if (file->assigned.count(key)) return true;
    return false;
}

bool ModuleFacts::uses(const std::string& key) const {
    for (const auto& file : _files)
        if (file->used.count(key)) return true;
    return false;
}

bool ModuleFacts::throws(const std::string& key) const {
    for (const auto& file : _files)
        if (file->throwing.count(key)) return true;
    return false;
}

const TypeFacts* ModuleFacts::type(const std::string& key) const {
    for (const auto& file : _files) {
        const auto found = file->types.find(key);
        if (found != file->types.end()) return &found->second;
    }
    if (_imports.empty() || !_source) return nullptr;
    if (!_importsReadYet) readImports();
    for (const auto& file : _imported) {
        const auto found = file->types.find(key);
        if (found != file->types.end()) return &found->second;
    }
    return nullptr;
}

void ModuleFacts::readImports() const {
    _importsReadYet = true;
    // Imports are followed on through what each imported file includes and imports, each file
    // once; the file's own module is not read again.
    std::unordered_set<std::string> seen = _seen;
    std::deque<std::string> pending(_imports.begin(), _imports.end());
    while (!pending.empty()) {
        const std::string next = std::move(pending.front());
        pending.pop_front();
        if (!seen.insert(next).second) continue;
        std::shared_ptr<const FileFacts> facts = _source->factsOf(next);
        if (!facts) continue;
        pending.insert(pending.end(), facts->includes.begin(), facts->includes.end());
        pending.insert(pending.end(), facts->imports.begin(), facts->imports.end());
        _imported.push_back(std::move(facts));
    }
}

}  // namespace semantic
