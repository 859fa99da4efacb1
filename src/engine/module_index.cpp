#include "engine/module_index.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <new>
#include <optional>
#include <vector>

#include "collect/text_file.h"
#include "lexer/t_lexer.h"
#include "platform/path_ops.h"
#include "semantic/analysis.h"
#include "semantic/names.h"
#include "semantic/token_text.h"
#include "syntax/parser.h"

namespace {
// The paths of `references` as the file at `from` names them, into `facts`.
void resolveInto(semantic::FileFacts& facts, const std::string& from,
                 const semantic::FileReferences& references) {
    for (const std::string& written : references.includes)
        facts.includes.push_back(ModuleIndex::Resolve(from, written));
    for (const std::string& written : references.imports)
        facts.imports.push_back(ModuleIndex::Resolve(from, written));
    facts.importsModules = references.importsModules;
}

// The outline of a file whose facts are known: exactly what it declares and names.
semantic::FileOutline OutlineFrom(const semantic::FileFacts& facts) {
    semantic::FileOutline outline;
    outline.references = facts.includes;
    outline.references.insert(outline.references.end(), facts.imports.begin(), facts.imports.end());
    for (const semantic::TypeFacts& type : facts.types.values())
        outline.typeNames.insert(type.key);
    return outline;
}

// The outline of a file from its scan and parse: exactly the files it names, and the name of
// every type its tree declares, wherever it stands (so at least those its facts hold).
semantic::FileOutline OutlineOfTree(const std::string& path, const TLexer& lexer,
                                    const syntax::SyntaxTree& tree) {
    semantic::FileFacts facts;
    resolveInto(facts, path, semantic::ReferencesOf(lexer, tree));
    semantic::FileOutline outline = OutlineFrom(facts);
    for (syntax::NodeId n = 0; n < tree.size(); ++n) {
        if (tree.kind(n) != syntax::NodeKind::TypeDecl) continue;
        const syntax::NodeId name = tree.childOfKind(n, syntax::NodeKind::Name);
        outline.typeNames.insert(name == syntax::kNoNode
                                     ? std::string()
                                     : NameKey(semantic::TokenText(lexer, tree.firstToken(name))));
    }
    return outline;
}

// A hash of a path, never 0, from its length and its last bytes (where paths of one run differ).
std::size_t pathHash(std::string_view path) {
    const std::size_t tail = std::min<std::size_t>(path.size(), 32);
    const std::size_t hash = std::hash<std::string_view>()(path.substr(path.size() - tail)) ^
                             (path.size() * 0x9E3779B97F4A7C15ull);
    return hash ? hash : 1;
}

// Every identifier of the file, as a key, folded and hashed in one pass.
void addUses(const TLexer& lexer, semantic::KeySet& used) {
    std::vector<char> folded;
    lexer.ForEachKind([&](int i, TokenKind kind) {
        if (kind != TokenKind::Id) return;
        const std::string_view text = semantic::TokenText(lexer, i);
        if (folded.size() < text.size() + 8) folded.resize(text.size() + 8);
        const FoldedKey made = FoldKeyInto(folded.data(), text);
        used.insert(std::string_view(folded.data(), made.length), made.hash);
    });
}

// The facts of the file at `path` alone, from its model and flow.
std::shared_ptr<const semantic::FileFacts> wholeFacts(const std::string& path,
                                                      const semantic::Analysis& analysis,
                                                      const semantic::FileReferences& references) {
    auto facts =
        std::make_shared<semantic::FileFacts>(analysis.model().facts(analysis.flow().throwing()));
    resolveInto(*facts, path, references);
    return facts;
}
}  // namespace

namespace {
// Whether `path` is relative and each of its segments a name (not empty, "." or ".."): joined
// to a real folder it needs no resolving.
bool isPlainRelative(std::string_view path) {
    if (path.empty() || RootLength(path) > 0) return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == ".." ||
            segment.find('\\') != std::string_view::npos)
            return false;
        start = end + 1;
    }
    return true;
}

// Whether `folder` is written as RealPath writes it: a root ending in "/" (on Windows one with
// a drive or a server, as a bare "/" lies on the working directory's drive), then one name or
// more (a root alone is left to RealPath, which reads "//" as a server).
bool isRealFolder(std::string_view folder) {
    const std::size_t root = RootLength(folder);
    if (root == 0 || folder[root - 1] != '/' || folder.find('\\') != std::string_view::npos)
        return false;
#ifdef _WIN32
    if (root == 1) return false;
#endif
    return isPlainRelative(folder.substr(root));
}
}  // namespace

std::string ModuleIndex::Resolve(const std::string& from, const std::string& written) {
    const std::string path = FixPath(written);
    if (IsAbsolutePath(path)) return RealPath(path);
    std::string folder = ExtractDir(from);
    // Most files name their parts by plain relative paths from real folders: RealPath would
    // give the text joined.
    if (isPlainRelative(path) && isRealFolder(folder) && folder.back() != '/')
        return folder.append("/").append(path);
    // A folder that is a root ends in its "/" already: one more would make "//x", a server.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return RealPath(folder + path);
}

std::shared_ptr<const semantic::FileFacts> ModuleIndex::factsOf(const std::string& path) {
    return find(_entries, path, true);
}

std::shared_ptr<const semantic::FileFacts> ModuleIndex::typesOf(const std::string& path) {
    return find(_types, path, false);
}

std::shared_ptr<const semantic::FileFacts> ModuleIndex::find(Entries& entries,
                                                             const std::string& path, bool full) {
    std::shared_ptr<Entry> entry;
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        std::shared_ptr<Entry>& slot = entries[path];
        if (!slot) slot = std::make_shared<Entry>();
        entry = slot;
    }
    // Made outside the lock, so that threads wanting other files do not wait for this one.
    std::call_once(entry->made, [&] {
        entry->facts = make(path, full);
        entry->ready.store(true, std::memory_order_release);
    });
    return entry->facts;
}

std::optional<std::shared_ptr<const semantic::FileFacts>> ModuleIndex::made(
    const std::string& path) {
    const std::lock_guard<std::mutex> lock(_mutex);
    std::optional<std::shared_ptr<const semantic::FileFacts>> known;
    for (const Entries* entries : {&_entries, &_types}) {
        const auto found = entries->find(path);
        if (found == entries->end() || !found->second->ready.load(std::memory_order_acquire))
            continue;
        known = found->second->facts;
        if (*known) break;
    }
    return known;
}

bool ModuleIndex::keepsParsedOf(const std::string& path, std::size_t size) {
    const std::lock_guard<std::mutex> lock(_mutex);
    return _keepsParsed && !inspected(path) && _parsedBytes + size <= kParsedBytes;
}

bool ModuleIndex::inspected(const std::string& path) const {
    if (_inspected.empty()) return false;
    const std::size_t hash = pathHash(path);
    for (std::size_t at = hash & (_inspected.size() - 1); _inspected[at];
         at = (at + 1) & (_inspected.size() - 1))
        if (_inspected[at] == hash) return true;
    return false;
}

std::unique_ptr<ParsedFile> ModuleIndex::takeKept(const std::string& path) {
    const std::lock_guard<std::mutex> lock(_mutex);
    const auto found = _parsed.find(path);
    if (found == _parsed.end()) return nullptr;
    std::unique_ptr<ParsedFile> parsed = std::move(found->second);
    _parsed.erase(found);
    _parsedBytes -= parsed->text.size();
    return parsed;
}

std::shared_ptr<const semantic::FileOutline> ModuleIndex::outlineOf(const std::string& path) {
    return _outlines.get(path, [&] { return makeOutline(path); });
}

std::shared_ptr<const semantic::KeySet> ModuleIndex::usesOf(const std::string& path) {
    return _uses.get(path, [&] { return makeUses(path); });
}

std::shared_ptr<const semantic::KeySet> ModuleIndex::makeUses(const std::string& path) {
    try {
        const std::optional<std::string> text = LoadText(path);
        if (!text) return nullptr;
        TLexer lexer;
        lexer.InitWithBuffer(*text);
        if (!lexer.Run()) return nullptr;
        auto used = std::make_shared<semantic::KeySet>();
        addUses(lexer, *used);
        return used;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void ModuleIndex::forget(const std::string& path) {
    const std::lock_guard<std::mutex> lock(_mutex);
    _entries.erase(path);
    _types.erase(path);
    _outlines.erase(path);
    _uses.erase(path);
    if (const auto found = _parsed.find(path); found != _parsed.end()) {
        _parsedBytes -= found->second->text.size();
        _parsed.erase(found);
    }
}

std::shared_ptr<const semantic::FileOutline> ModuleIndex::makeOutline(const std::string& path) {
    // A file that cannot be read has no facts either: it declares nothing.
    auto outline = std::make_shared<semantic::FileOutline>();
    try {
        // Facts, where made, are the exact outline: what the lookups read of the file.
        const std::optional<std::shared_ptr<const semantic::FileFacts>> known = made(path);
        if (known && *known) return std::make_shared<semantic::FileOutline>(OutlineFrom(**known));
        // Its inspection's, as exact.
        {
            const std::lock_guard<std::mutex> lock(_mutex);
            if (std::shared_ptr<const semantic::FileOutline> recorded = recordedOutline(path))
                return recorded;
        }
        if (!known) {
            if (std::unique_ptr<ParsedFile> parsed = takeKept(path)) {
                *outline = OutlineOfTree(path, parsed->lexer, parsed->tree);
                keepParsed(path, std::move(parsed));
                return outline;
            }
        }
        std::optional<std::string> text = LoadText(path);
        if (!text) return outline;
        // A file the run has not inspected yet, with room to keep its parse for when it does:
        // the scan and parse are its inspection's then, and its tree outlines it for less
        // than its words do.
        if (!known && keepsParsedOf(path, text->size())) {
            auto parsed = std::make_unique<ParsedFile>();
            parsed->text = std::move(*text);
            parsed->lexer.InitWithBuffer(parsed->text);
            if (parsed->lexer.Run()) {
                parsed->tree = syntax::Parse(parsed->lexer);
                *outline = OutlineOfTree(path, parsed->lexer, parsed->tree);
                keepParsed(path, std::move(parsed));
                return outline;
            }
            text = std::move(parsed->text);
        }
        std::optional<semantic::FileOutline> read = semantic::OutlineOf(*text);
        if (!read) return nullptr;
        *outline = std::move(*read);
        for (std::string& written : outline->references)
            written = Resolve(path, written);
    } catch (const std::bad_alloc&) {
        // Too large to hold: not known, so it may declare anything.
        return nullptr;
    }
    return outline;
}

std::shared_ptr<const semantic::FileFacts> ModuleIndex::make(const std::string& path, bool full) {
    try {
        // A parse kept already is of the text this run read first: the facts made of it are
        // those any read of the file in this run gives.
        std::unique_ptr<ParsedFile> parsed = takeKept(path);
        if (parsed && !parsed->tree.errors().empty()) {
            keepParsed(path, std::move(parsed));
            return nullptr;
        }
        if (!parsed) {
            std::optional<std::string> text = LoadText(path);
            if (!text) return nullptr;
            parsed = std::make_unique<ParsedFile>();
            parsed->text = std::move(*text);
            parsed->lexer.InitWithBuffer(parsed->text);
            if (!parsed->lexer.Run()) return nullptr;
            parsed->tree = syntax::Parse(parsed->lexer);
            if (!parsed->tree.errors().empty()) return nullptr;
        }
        const TLexer& lexer = parsed->lexer;
        const syntax::SyntaxTree& tree = parsed->tree;
        // The file alone: what it includes is asked for by whoever follows its Include lines.
        std::shared_ptr<const semantic::FileFacts> made;
        if (full) {
            // Kept with the parse: a part is most often inspected alone after its includer.
            if (!parsed->alone) parsed->alone = std::make_unique<semantic::Analysis>(lexer, tree);
            made = wholeFacts(path, *parsed->alone, semantic::ReferencesOf(lexer, tree));
        } else {
            const semantic::Model model(lexer, tree, semantic::Model::DeclarationsOnly{});
            auto facts = std::make_shared<semantic::FileFacts>(model.facts({}));
            resolveInto(*facts, path, semantic::ReferencesOf(lexer, tree));
            made = std::move(facts);
        }
        keepParsed(path, std::move(parsed));
        return made;
    } catch (const std::bad_alloc&) {
        // Too large to model: unknown, as an unreadable file is.
        return nullptr;
    }
}

void ModuleIndex::setKeepsParsed(bool keeps) {
    const std::lock_guard<std::mutex> lock(_mutex);
    _keepsParsed = keeps;
    if (!keeps) {
        _parsed.clear();
        _parsedBytes = 0;
    }
}

void ModuleIndex::keepParsed(const std::string& path, std::unique_ptr<ParsedFile> parsed) {
    const std::lock_guard<std::mutex> lock(_mutex);
    const std::size_t size = parsed->text.size();
    // A file inspected already is not inspected again: its parse would wait for nothing.
    if (!_keepsParsed || _parsedBytes + size > kParsedBytes || _parsed.count(path) ||
        inspected(path))
        return;
    _parsed.emplace(path, std::move(parsed));
    _parsedBytes += size;
}

std::unique_ptr<ParsedFile> ModuleIndex::takeParsed(const std::string& path,
                                                    std::string_view text) {
    std::unique_ptr<ParsedFile> parsed;
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        if (_keepsParsed) {
            if (2 * (_inspectedCount + 1) > _inspected.size()) {
                std::vector<std::size_t> grown(std::max<std::size_t>(64, 2 * _inspected.size()));
                for (const std::size_t hash : _inspected)
                    for (std::size_t at = hash & (grown.size() - 1); hash;
                         at = (at + 1) & (grown.size() - 1))
                        if (!grown[at]) {
                            grown[at] = hash;
                            break;
                        }
                _inspected = std::move(grown);
            }
            const std::size_t hash = pathHash(path);
            std::size_t at = hash & (_inspected.size() - 1);
            while (_inspected[at] && _inspected[at] != hash)
                at = (at + 1) & (_inspected.size() - 1);
            if (!_inspected[at]) ++_inspectedCount;
            _inspected[at] = hash;
        }
        const auto found = _parsed.find(path);
        if (found == _parsed.end()) return nullptr;
        parsed = std::move(found->second);
        _parsed.erase(found);
        _parsedBytes -= parsed->text.size();
    }
    // A file changed on disk since: its tokens are not those of `text`.
    if (parsed->text != text) return nullptr;
    return parsed;
}

void ModuleIndex::offer(const std::string& path, const semantic::Analysis& analysis,
                        std::size_t size) {
    if (analysis.model().mode() != semantic::FileMode::None || size > kOfferedFileBytes) return;
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        if (_entries.count(path) || _offeredBytes + size > kOfferedBytes) return;
    }
    try {
        const semantic::FileReferences references =
            semantic::ReferencesOf(analysis.lexer(), analysis.tree());
        if (references.importsModules || !references.includes.empty() ||
            !references.imports.empty())
            return;
        std::shared_ptr<Entry> entry;
        {
            const std::lock_guard<std::mutex> lock(_mutex);
            std::shared_ptr<Entry>& slot = _entries[path];
            if (slot || _offeredBytes + size > kOfferedBytes) return;
            slot = std::make_shared<Entry>();
            entry = slot;
            _offeredBytes += size;
        }
        // Another thread that asks meanwhile waits for these, which equal what it would make.
        std::call_once(entry->made, [&] { entry->facts = wholeFacts(path, analysis, references); });
    } catch (const std::bad_alloc&) {
        // Not kept: whoever asks makes them (an entry whose making threw is made again).
    }
}

std::shared_ptr<const semantic::ModuleFacts> ModuleIndex::moduleOf(
    const std::string& path, const TLexer& lexer, const syntax::SyntaxTree& tree,
    std::vector<std::string>* references) {
    const semantic::FileReferences written = semantic::ReferencesOf(lexer, tree);
    if (written.includes.empty() && written.imports.empty()) return nullptr;
    semantic::FileFacts own;
    resolveInto(own, path, written);
    auto module = std::make_shared<const semantic::ModuleFacts>(*this, path, own);
    if (references) {
        *references = std::move(own.includes);
        references->insert(references->end(), std::make_move_iterator(own.imports.begin()),
                           std::make_move_iterator(own.imports.end()));
    }
    return module;
}

namespace {
void appendCount(std::string& to, std::size_t count) {
    const auto value = std::uint32_t(count);
    to.append(reinterpret_cast<const char*>(&value), sizeof value);
}

std::size_t readCount(std::string_view from, std::size_t& at) {
    std::uint32_t value = 0;
    std::memcpy(&value, from.data() + at, sizeof value);
    at += sizeof value;
    return value;
}

void appendText(std::string& to, std::string_view text) {
    appendCount(to, text.size());
    to.append(text);
}

std::string_view readText(std::string_view from, std::size_t& at) {
    const std::size_t size = readCount(from, at);
    const std::string_view text = from.substr(at, size);
    at += size;
    return text;
}
}  // namespace

void ModuleIndex::recordOutline(const std::string& path, const std::vector<std::string>& references,
                                const semantic::Model& model) {
    const std::vector<semantic::TypeFacts>& types = model.types();
    std::size_t size = 12 + path.size();
    for (const std::string& reference : references)
        size += 4 + reference.size();
    for (const semantic::TypeFacts& type : types)
        size += 4 + type.key.size();
    const std::size_t hash = pathHash(path);
    try {
        const std::lock_guard<std::mutex> lock(_mutex);
        if (!_keepsParsed || _recorded.size() + size > kRecordedBytes) return;
        if (2 * (_recordedCount + 1) > _recordedAt.size()) {
            std::vector<std::pair<std::size_t, std::size_t>> grown(
                std::max<std::size_t>(64, 2 * _recordedAt.size()));
            for (const auto& slot : _recordedAt)
                for (std::size_t at = slot.first & (grown.size() - 1); slot.first;
                     at = (at + 1) & (grown.size() - 1))
                    if (!grown[at].first) {
                        grown[at] = slot;
                        break;
                    }
            _recordedAt = std::move(grown);
        }
        std::size_t at = hash & (_recordedAt.size() - 1);
        for (; _recordedAt[at].first; at = (at + 1) & (_recordedAt.size() - 1)) {
            std::size_t from = _recordedAt[at].second;
            if (_recordedAt[at].first == hash && readText(_recorded, from) == path) return;
        }
        const std::size_t offset = _recorded.size();
        _recorded.reserve(offset + size);
        appendText(_recorded, path);
        appendCount(_recorded, references.size());
        for (const std::string& reference : references)
            appendText(_recorded, reference);
        appendCount(_recorded, types.size());
        for (const semantic::TypeFacts& type : types)
            appendText(_recorded, type.key);
        _recordedAt[at] = {hash, offset};
        ++_recordedCount;
    } catch (const std::bad_alloc&) {
        // Not kept: a lookup outlines the file from its words.
    }
}

std::shared_ptr<const semantic::FileOutline> ModuleIndex::recordedOutline(
    const std::string& path) const {
    if (_recordedAt.empty()) return nullptr;
    const std::size_t hash = pathHash(path);
    for (std::size_t at = hash & (_recordedAt.size() - 1); _recordedAt[at].first;
         at = (at + 1) & (_recordedAt.size() - 1)) {
        std::size_t from = _recordedAt[at].second;
        if (_recordedAt[at].first != hash || readText(_recorded, from) != path) continue;
        auto outline = std::make_shared<semantic::FileOutline>();
        for (std::size_t n = readCount(_recorded, from); n > 0; --n)
            outline->references.emplace_back(readText(_recorded, from));
        for (std::size_t n = readCount(_recorded, from); n > 0; --n)
            outline->typeNames.emplace(readText(_recorded, from));
        return outline;
    }
    return nullptr;
}
