#include "engine/import_index.h"

#include <algorithm>
#include <deque>
#include <new>
#include <optional>

#include "collect/text_file.h"
#include "engine/module_index.h"
#include "lexer/t_lexer.h"
#include "platform/path_ops.h"
#include "semantic/model.h"
#include "semantic/module_facts.h"
#include "semantic/names.h"
#include "syntax/parser.h"

using syntax::NodeId;
using syntax::NodeKind;

namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// The text of the tokens of `node`, joined: a module name as written (`brl . max2d` too).
std::string tokensOf(const TLexer& lexer, const syntax::SyntaxTree& tree, NodeId node) {
    std::string text;
    for (int i = tree.firstToken(node); i <= tree.lastToken(node); ++i)
        if (const TokenRef token = lexer.GetToken(i)) text += token->ToString();
    return text;
}

std::string unquoted(std::string_view text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    return std::string(text);
}

// The real paths that the `Include "…"` and `Import "…"` words of `text` (the file at `file`)
// name, into `named`; false when what they name is not known.
bool addReferencesWritten(std::string_view text, const std::string& file,
                          std::unordered_set<std::string>& named) {
    return semantic::ReferencesWritten(text, [&](std::string_view written) {
        named.insert(ModuleIndex::Resolve(file, std::string(written)));
    });
}

// The view one inspected file has of its imports: its own references and the set of names are
// found the first time a rule asks, so that a file no rule asks about reads nothing. It lives
// no longer than the inspection, whose tokens and tree it reads then.
class LazyImports : public semantic::ImportedNames {
  public:
    LazyImports(ImportIndex& index, std::string path, const TLexer& lexer,
                const syntax::SyntaxTree& tree)
        : _index(index), _path(std::move(path)), _lexer(lexer), _tree(tree) {}
    bool complete() const override {
        closure();
        if (!_complete) return false;
        if (!_part) _part = _index.includedBeside(_path);
        return !*_part;
    }
    bool declares(const std::string& key) const override {
        return closure().names.count(key) || (_own && _own->names.count(key));
    }

  private:
    const ImportIndex::Closure& closure() const {
        if (_closure) return *_closure;
        std::vector<std::string> references = _index.referencesOf(_path, _lexer, _tree, _framework);
        // What every file imports alike: brl.blitz, and without a Framework every brl and pub
        // module; the Framework's module, the file's own imports and includes on top of it.
        std::vector<std::string> common{_index.modulePath("brl.blitz")};
        if (!_framework) {
            const std::vector<std::string>& all = _index.allModules();
            common.insert(common.end(), all.begin(), all.end());
        }
        std::sort(common.begin(), common.end());
        common.erase(std::unique(common.begin(), common.end()), common.end());
        _closure = _index.closureOf(common);
        std::vector<std::string> own;
        for (std::string& path : references)
            // The file itself may be a module that the imports reach again: it is no import.
            if (!_closure->files.count(path) && path != _path) own.push_back(std::move(path));
        std::sort(own.begin(), own.end());
        own.erase(std::unique(own.begin(), own.end()), own.end());
        if (!own.empty()) _own = _index.closureOf(own, _closure);
        if (_own && !_own->complete) _complete = false;
        if (!_closure->complete) _complete = false;
        return *_closure;
    }
    ImportIndex& _index;
    std::string _path;
    const TLexer& _lexer;
    const syntax::SyntaxTree& _tree;
    mutable bool _framework = false;
    mutable std::shared_ptr<const ImportIndex::Closure> _closure;  // what all import alike
    mutable std::shared_ptr<const ImportIndex::Closure> _own;      // and this file on top
    mutable bool _complete = true;
    mutable std::optional<bool> _part;
};

}  // namespace

ImportIndex::ImportIndex(std::string moduleDirectory) : _directory(RealPath(moduleDirectory)) {}

std::string ImportIndex::modulePath(std::string_view name) const {
    // brl.max2d is <dir>/brl.mod/max2d.mod/max2d.bmx, as the compiler's ModulePath makes it.
    const std::string lower = lowered(name);
    std::string path = _directory;
    std::size_t start = 0;
    std::size_t dot = 0;
    do {
        dot = lower.find('.', start);
        path.push_back('/');
        path.append(lower, start, dot == std::string::npos ? std::string::npos : dot - start);
        path.append(".mod");
        start = dot + 1;
    } while (dot != std::string::npos);
    path.push_back('/');
    path.append(lower, lower.rfind('.') + 1);
    path.append(".bmx");
    return path;
}

const std::vector<std::string>& ImportIndex::allModules() {
    std::call_once(_modulesListed, [&] {
        // Every folder of brl.mod and pub.mod whose name ends in ".mod", as the compiler's
        // EnumModules lists them.
        for (const char* scope : {"brl", "pub"})
            for (const std::string& entry : ReadDir(_directory + "/" + scope + ".mod")) {
                if (entry.size() <= 4 || !entry.ends_with(".mod")) continue;
                const std::string folder = _directory + "/" + scope + ".mod/" + entry;
                if (FileType(folder) != FILETYPE_DIR) continue;
                _modules.push_back(
                    modulePath(std::string(scope) + "." + entry.substr(0, entry.size() - 4)));
            }
    });
    return _modules;
}

std::vector<std::string> ImportIndex::referencesOf(const std::string& path, const TLexer& lexer,
                                                   const syntax::SyntaxTree& tree,
                                                   bool& framework) const {
    std::vector<std::string> next;
    framework = false;
    if (tree.empty()) return next;
    // The file's statements, and those of its Extern blocks, where an Include may stand too.
    std::vector<NodeId> blocks{tree.childOfKind(tree.root(), NodeKind::Block)};
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        if (blocks[b] == syntax::kNoNode) continue;
        for (const NodeId n : tree.children(blocks[b])) {
            const NodeKind kind = tree.kind(n);
            if (kind == NodeKind::Extern) {
                blocks.push_back(tree.childOfKind(n, NodeKind::Block));
                continue;
            }
            if (kind != NodeKind::Include && kind != NodeKind::Import &&
                kind != NodeKind::Framework && kind != NodeKind::Module)
                continue;
            if (kind == NodeKind::Framework || kind == NodeKind::Module) framework = true;
            const NodeId what = n + 1;
            if (what >= tree.subtreeEnd(n) || kind == NodeKind::Module) continue;
            if (tree.kind(what) != NodeKind::Literal) {
                next.push_back(modulePath(tokensOf(lexer, tree, what)));
                continue;
            }
            const TokenRef token = lexer.GetToken(tree.firstToken(what));
            if (!token) continue;
            const std::string written = unquoted(token->ToString());
            // Imports of C sources, headers and linker options declare nothing BlitzMax sees.
            if (kind == NodeKind::Include || written.ends_with(".bmx"))
                next.push_back(ModuleIndex::Resolve(path, written));
        }
    }
    return next;
}

std::shared_ptr<const semantic::ImportedNames> ImportIndex::importsOf(
    const std::string& path, const TLexer& lexer, const syntax::SyntaxTree& tree) {
    return std::make_shared<LazyImports>(*this, path, lexer, tree);
}

std::shared_ptr<const ImportIndex::Closure> ImportIndex::closureOf(
    const std::vector<std::string>& roots, std::shared_ptr<const Closure> beneath) {
    std::string key = beneath ? beneath->key + "\n" : std::string();
    for (const std::string& root : roots)
        key.append(root).push_back('\n');
    return _closures.get(key, [&]() -> std::shared_ptr<const Closure> {
        auto closure = std::make_shared<Closure>();
        closure->key = key;
        // Breadth first, each file once: a cycle ends where it closes.
        std::deque<std::string> pending;
        for (const std::string& root : roots)
            if ((!beneath || !beneath->files.count(root)) && closure->files.insert(root))
                pending.push_back(root);
        while (!pending.empty()) {
            const std::shared_ptr<const FileNames> file = fileNames(pending.front());
            pending.pop_front();
            if (!file->read) closure->complete = false;
            for (const std::string& name : file->names)
                closure->names.insert(name);
            for (const std::string& path : file->next)
                if ((!beneath || !beneath->files.count(path)) && closure->files.insert(path))
                    pending.push_back(path);
        }
        return closure;
    });
}

std::shared_ptr<const ImportIndex::FileNames> ImportIndex::fileNames(const std::string& path) {
    return _files.get(path, [&] { return makeFileNames(path); });
}

std::shared_ptr<const ImportIndex::FileNames> ImportIndex::makeFileNames(
    const std::string& path) const {
    auto names = std::make_shared<FileNames>();
    try {
        std::optional<std::string> text = LoadText(path);
        if (!text) return names;
        auto parsed = std::make_unique<ParsedFile>();
        parsed->text = std::move(*text);
        TLexer& lexer = parsed->lexer;
        lexer.InitWithBuffer(parsed->text);
        if (!lexer.Run()) return names;
        parsed->tree = syntax::Parse(lexer);
        const syntax::SyntaxTree& tree = parsed->tree;
        if (!tree.errors().empty()) return names;
        const semantic::Model model(lexer, tree, semantic::Model::DeclarationsOnly{});
        for (const semantic::Declaration& d : model.declarations()) {
            if (d.scope != 0 || (d.flags & semantic::decl::kPrivate)) continue;
            if (d.kind == semantic::DeclKind::Function || d.kind == semantic::DeclKind::Global ||
                d.kind == semantic::DeclKind::Const || d.kind == semantic::DeclKind::Type)
                names->names.emplace_back(d.key);
        }
        bool framework = false;
        names->next = referencesOf(path, lexer, tree, framework);
        names->read = true;
        // Most module files a run reads here it inspects too, later.
        if (_index) _index->keepParsed(path, std::move(parsed));
    } catch (const std::bad_alloc&) {
        // Too large to read: not known, as a missing file is.
        return std::make_shared<FileNames>();
    }
    return names;
}

void ImportIndex::forget(const std::string& path) {
    // The sets made with the file hold its old names: a file no set reached changes none.
    if (_files.erase(path)) _closures.clear();
}

bool ImportIndex::includedBeside(const std::string& path) {
    for (const std::string& folder : {ExtractDir(path), ExtractDir(ExtractDir(path))}) {
        const std::shared_ptr<const std::unordered_set<std::string>> named = namedIn(folder);
        if (!named || named->count(path)) return true;
    }
    return false;
}

std::shared_ptr<const std::unordered_set<std::string>> ImportIndex::namedIn(
    const std::string& folder) {
    using Named = std::shared_ptr<const std::unordered_set<std::string>>;
    return _folders.get(folder, [&]() -> Named {
        auto named = std::make_shared<std::unordered_set<std::string>>();
        try {
            for (const std::string& name : ReadDir(folder)) {
                if (lowered(ExtractExt(name)) != "bmx") continue;
                const std::string file = folder + "/" + name;
                if (FileType(file) != FILETYPE_FILE) continue;
                const std::optional<std::string> text = LoadText(file);
                if (!text) continue;
                // A file whose Include lines cannot be told may name any.
                if (!addReferencesWritten(*text, file, *named)) return nullptr;
            }
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        return named;
    });
}
