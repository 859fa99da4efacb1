#include "semantic/module_facts.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <functional>
#include <optional>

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

// The Include and Import lines among the statements of `block`, into `references`, and the
// blocks of its Extern statements, onto `blocks`.
void addReferences(const TLexer& lexer, const syntax::SyntaxTree& tree, NodeId block,
                   FileReferences& references, std::vector<NodeId>& blocks) {
    for (const NodeId n : tree.children(block)) {
        const NodeKind kind = tree.kind(n);
        if (kind == NodeKind::Extern) blocks.push_back(tree.childOfKind(n, NodeKind::Block));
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
    // The file's statements, then those of its Extern blocks, where an Include may stand too.
    const NodeId file = tree.childOfKind(tree.root(), NodeKind::Block);
    if (file == syntax::kNoNode) return references;
    // Breadth first: an Extern block's own Extern blocks come after the others.
    std::vector<NodeId> blocks{file};
    for (std::size_t b = 0; b < blocks.size(); ++b)
        if (blocks[b] != syntax::kNoNode) addReferences(lexer, tree, blocks[b], references, blocks);
    return references;
}

namespace {
// The bytes a word is made of (letters, digits, `_`, and those of UTF-8 sequences), by byte.
constexpr std::array<bool, 256> kWordBytes = [] {
    std::array<bool, 256> bytes{};
    for (int c = 0; c < 256; ++c)
        bytes[std::size_t(c)] = c >= 0x80 || c == '_' || (c >= '0' && c <= '9') ||
                                (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return bytes;
}();

bool isWordByte(char c) {
    return kWordBytes[static_cast<unsigned char>(c)];
}

// Whether `word` is `lower` written in any letter case.
bool isWord(std::string_view word, std::string_view lower) {
    if (word.size() != lower.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if ((word[i] | 0x20) != lower[i]) return false;
    return true;
}
}  // namespace

bool ForEachWordWithCOrP(std::string_view text,
                         const std::function<bool(std::size_t, std::size_t)>& atWord) {
    const std::size_t size = text.size();
    constexpr std::array<char, 4> kMarks = {'c', 'C', 'p', 'P'};
    std::array<std::size_t, 4> next{};
    auto find = [&](char c, std::size_t from) {
        const void* at = from < size ? std::memchr(text.data() + from, c, size - from) : nullptr;
        return at ? std::size_t(static_cast<const char*>(at) - text.data()) : size;
    };
    for (std::size_t m = 0; m < kMarks.size(); ++m)
        next[m] = find(kMarks[m], 0);
    std::size_t i = 0;  // where the words not yet looked at start
    while (true) {
        const std::size_t mark = *std::min_element(next.begin(), next.end());
        if (mark == size) return true;
        std::size_t start = mark;
        while (start > i && isWordByte(text[start - 1]))
            --start;
        i = mark;
        while (i < size && isWordByte(text[i]))
            ++i;
        for (std::size_t m = 0; m < kMarks.size(); ++m)
            if (next[m] < i) next[m] = find(kMarks[m], i);
        if (!atWord(start, i)) return false;
    }
}

namespace {
// After the word that ends at `end`: where its first argument starts (blanks passed over), or
// npos when the line goes on onto the next (`..`), so that what follows is not read here.
std::size_t argumentAfter(std::string_view text, std::size_t end) {
    while (end < text.size() && (text[end] == ' ' || text[end] == '\t'))
        ++end;
    if (text.substr(end, 2) == "..") return std::string_view::npos;
    return end;
}

// The text between the quotes that open at `at`, or none.
std::optional<std::string_view> quotedAt(std::string_view text, std::size_t at) {
    if (at >= text.size() || text[at] != '"') return std::nullopt;
    const std::size_t close = text.find('"', at + 1);
    if (close == std::string_view::npos) return std::nullopt;
    return text.substr(at + 1, close - at - 1);
}
}  // namespace

bool ReferencesWritten(std::string_view text,
                       const std::function<void(std::string_view written)>& named) {
    return ForEachWordWithCOrP(text, [&](std::size_t start, std::size_t end) {
        const std::string_view word = text.substr(start, end - start);
        if (!isWord(word, "include") && !isWord(word, "import")) return true;
        const std::size_t j = argumentAfter(text, end);
        if (j == std::string_view::npos) return false;
        if (const std::optional<std::string_view> written = quotedAt(text, j)) named(*written);
        return true;
    });
}

std::optional<FileOutline> OutlineOf(std::string_view text) {
    FileOutline outline;
    const bool read = ForEachWordWithCOrP(text, [&](std::size_t start, std::size_t end) {
        const std::string_view word = text.substr(start, end - start);
        const bool include = isWord(word, "include");
        const bool reference = include || isWord(word, "import");
        const bool opens = !reference && (isWord(word, "type") || isWord(word, "struct") ||
                                          isWord(word, "interface"));
        if (!reference && !opens) return true;
        const std::size_t j = argumentAfter(text, end);
        if (j == std::string_view::npos) return false;
        if (reference) {
            const std::optional<std::string_view> path = quotedAt(text, j);
            if (path && (include || path->ends_with(".bmx")))
                outline.references.emplace_back(*path);
            return true;
        }
        std::size_t name = j;
        while (name < text.size() && isWordByte(text[name]))
            ++name;
        if (name > j) outline.typeNames.insert(NameKey(text.substr(j, name - j)));
        return true;
    });
    if (!read) return std::nullopt;
    return outline;
}

std::size_t KeySet::place(std::string_view key, uint32_t hash) const {
    const std::size_t mask = _slots.size() - 1;
    std::size_t at = hash & mask;
    for (; _slots[at].number; at = (at + 1) & mask) {
        const Slot& slot = _slots[at];
        if (slot.hash == hash && this->key(slot.number - 1) == key) break;
    }
    return at;
}

bool KeySet::insert(std::string_view key, uint32_t hash) {
    if (2 * (_keys.size() + 1) > _slots.size()) {
        // Kept at most half full: twice the room, every key filed again.
        std::vector<Slot> slots(std::max<std::size_t>(16, 2 * _slots.size()));
        for (const Slot& slot : _slots) {
            if (!slot.number) continue;
            std::size_t to = slot.hash & (slots.size() - 1);
            while (slots[to].number)
                to = (to + 1) & (slots.size() - 1);
            slots[to] = slot;
        }
        _slots = std::move(slots);
    }
    const std::size_t at = place(key, hash);
    if (_slots[at].number) return false;
    _keys.emplace_back(uint32_t(_text.size()), uint32_t(key.size()));
    _slots[at] = {hash, uint32_t(_keys.size())};
    _text += key;
    return true;
}

bool KeySet::insert(std::string_view key) {
    return insert(key, HashKey(key));
}

std::size_t KeySet::find(std::string_view key) const {
    if (_keys.empty()) return npos;
    const Slot& slot = _slots[place(key, HashKey(key))];
    return slot.number ? slot.number - 1 : npos;
}

std::string_view KeySet::key(std::size_t number) const {
    const auto [start, length] = _keys[number];
    return std::string_view(_text).substr(start, length);
}

bool KeySet::operator==(const KeySet& other) const {
    if (size() != other.size()) return false;
    for (std::size_t i = 0; i < _keys.size(); ++i)
        if (!other.count(key(i))) return false;
    return true;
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
        _paths.push_back(next);
    }
}

namespace {
// Whether any of the module's files has `key` in the table `table` of its facts.
template <class Files, class Table>
bool AnyFileHas(const Files& files, Table FileFacts::*table, const std::string& key) {
    for (const auto& file : files)
        if (((*file).*table).count(key)) return true;
    return false;
}
}  // namespace

bool ModuleFacts::declares(const std::string& key) const {
    return AnyFileHas(_files, &FileFacts::declared, key);
}

bool ModuleFacts::assigns(const std::string& key) const {
    return AnyFileHas(_files, &FileFacts::assigned, key);
}

bool ModuleFacts::uses(const std::string& key) const {
    // Asked for seldom (a Private name its own file never uses): each file's identifiers are
    // read only then.
    for (const std::string& path : _paths) {
        const std::shared_ptr<const KeySet> used = _source->usesOf(path);
        if (!used || used->count(key)) return true;
    }
    return false;
}

bool ModuleFacts::throws(const std::string& key) const {
    return AnyFileHas(_files, &FileFacts::throwing, key);
}

const TypeFacts* ModuleFacts::type(const std::string& key, bool imports) const {
    for (const auto& file : _files)
        if (const TypeFacts* found = file->types.find(key)) return found;
    if (!imports || _imports.empty() || !_source) return nullptr;
    for (const auto& file : _imported)
        if (const TypeFacts* found = file->types.find(key)) return found;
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
        if (const TypeFacts* found = _imported.back()->types.find(key)) return found;
    }
    return nullptr;
}

bool ModuleFacts::mayImport(const std::string& key) const {
    if (!_outlinesStarted) {
        _outlinesStarted = true;
        _outlineSeen = _seen;
        _outlinePending.assign(_imports.begin(), _imports.end());
    }
    if (!_outlinesKnown) return true;
    for (const auto& outline : _outlines)
        if (outline->typeNames.count(key)) return true;
    // Further along every file the imports reach by any Include or Import word, each once, only
    // as far as one names the type: a type named nowhere needs them all, one found early few.
    while (!_outlinePending.empty()) {
        const std::string next = std::move(_outlinePending.front());
        _outlinePending.pop_front();
        if (!_outlineSeen.insert(next).second) continue;
        std::shared_ptr<const FileOutline> outline = _source->outlineOf(next);
        if (!outline) {
            _outlinesKnown = false;
            _outlines.clear();
            return true;
        }
        _outlinePending.insert(_outlinePending.end(), outline->references.begin(),
                               outline->references.end());
        _outlines.push_back(std::move(outline));
        if (_outlines.back()->typeNames.count(key)) return true;
    }
    return false;
}

}  // namespace semantic
