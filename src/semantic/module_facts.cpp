#include "semantic/module_facts.h"

#include <deque>

#include "lexer/t_lexer.h"
#include "lexer/t_token.h"
#include "semantic/names.h"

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

// The Include and Import lines among the statements of `block`, into `references`.
void addReferences(const TLexer& lexer, const syntax::SyntaxTree& tree, NodeId block,
                   FileReferences& references) {
    for (const NodeId n : tree.children(block)) {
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
}
}  // namespace

FileReferences ReferencesOf(const TLexer& lexer, const syntax::SyntaxTree& tree) {
    FileReferences references;
    if (tree.empty()) return references;
    // The file's statements, and those of its Extern blocks, where an Include may stand too.
    std::vector<NodeId> blocks{tree.childOfKind(tree.root(), NodeKind::Block)};
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        if (blocks[b] == syntax::kNoNode) continue;
        for (const NodeId n : tree.children(blocks[b]))
            if (tree.kind(n) == NodeKind::Extern)
                blocks.push_back(tree.childOfKind(n, NodeKind::Block));
    }
    for (const NodeId block : blocks) {
        if (block == syntax::kNoNode) continue;
        addReferences(lexer, tree, block, references);
    }
    return references;
}

FileOutline OutlineOf(const TLexer& lexer) {
    FileOutline outline;
    const int count = lexer.NumTokens();
    // The next token from `i` on that is no comment.
    const auto next = [&](int i) {
        while (i < count && (lexer.KindOf(i) == TokenKind::LineComment ||
                             lexer.KindOf(i) == TokenKind::BlockComment))
            ++i;
        return i;
    };
    for (int i = 0; i < count; ++i) {
        const TokenKind kind = lexer.KindOf(i);
        if (kind == TokenKind::ImportKw || kind == TokenKind::IncludeKw) {
            const int what = next(i + 1);
            if (what >= count || lexer.KindOf(what) != TokenKind::StringLit) continue;
            std::string path = unquoted(lexer.GetToken(what)->ToString());
            if (kind == TokenKind::IncludeKw || path.ends_with(".bmx"))
                outline.references.push_back(std::move(path));
            continue;
        }
        bool opens = kind == TokenKind::TypeKw;
        if (!opens && kind == TokenKind::Id) {
            // The scanner leaves these two as words; the parser reads them as keywords.
            const std::string word = NameKey(lexer.GetToken(i)->ToString());
            opens = word == "struct" || word == "interface";
        }
        if (!opens) continue;
        const int name = next(i + 1);
        if (name < count) outline.typeNames.insert(NameKey(lexer.GetToken(name)->ToString()));
    }
    return outline;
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

const TypeFacts* ModuleFacts::type(const std::string& key, bool imports) const {
    for (const auto& file : _files) {
        const auto found = file->types.find(key);
        if (found != file->types.end()) return &found->second;
    }
    if (!imports || _imports.empty() || !_source) return nullptr;
    for (const auto& file : _imported) {
        const auto found = file->types.find(key);
        if (found != file->types.end()) return &found->second;
    }
    // Further along the imports, breadth first, only as far as the type is found: most bases
    // lie in the first files imported. The order is the same whenever the reading stops, so
    // the first file that declares the type is too.
    if (!mayImport(key)) return nullptr;
    if (!_importsStarted) {
        _importsStarted = true;
        _importSeen = _seen;
        for (const std::string& path : _imports)
            _importPending.emplace_back(path, false);
    }
    while (!_importPending.empty()) {
        const auto [next, included] = std::move(_importPending.front());
        _importPending.pop_front();
        if (!_importSeen.insert(next).second) continue;
        // A file that an imported file includes is wanted whole when its includer is inspected,
        // and whole facts hold the same types: made once, they serve both.
        std::shared_ptr<const FileFacts> facts =
            included ? _source->factsOf(next) : _source->typesOf(next);
        if (!facts) continue;
        for (const std::string& path : facts->includes)
            _importPending.emplace_back(path, true);
        for (const std::string& path : facts->imports)
            _importPending.emplace_back(path, false);
        _imported.push_back(std::move(facts));
        const auto found = _imported.back()->types.find(key);
        if (found != _imported.back()->types.end()) return &found->second;
    }
    return nullptr;
}

bool ModuleFacts::mayImport(const std::string& key) const {
    if (!_outlinesMade) {
        _outlinesMade = true;
        // Every file the imports reach by any Include or Import word, each once.
        std::unordered_set<std::string> seen = _seen;
        std::deque<std::string> pending(_imports.begin(), _imports.end());
        while (!pending.empty()) {
            const std::string next = std::move(pending.front());
            pending.pop_front();
            if (!seen.insert(next).second) continue;
            std::shared_ptr<const FileOutline> outline = _source->outlineOf(next);
            if (!outline) {
                _outlinesKnown = false;
                _outlines.clear();
                return true;
            }
            pending.insert(pending.end(), outline->references.begin(), outline->references.end());
            _outlines.push_back(std::move(outline));
        }
    }
    if (!_outlinesKnown) return true;
    for (const auto& outline : _outlines)
        if (outline->typeNames.count(key)) return true;
    return false;
}

}  // namespace semantic
