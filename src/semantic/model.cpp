#include "semantic/model.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "core/thread_owned.h"
#include "lexer/t_lexer.h"
#include "lexer/t_token.h"
#include "semantic/names.h"
#include "semantic/token_text.h"

namespace semantic {

using syntax::NodeId;
using syntax::NodeKind;
using syntax::SyntaxTree;
namespace sflag = syntax::flag;

std::string_view SigilType(char sigil) {
    switch (sigil) {
        case '%':
            return "Int";
        case '#':
            return "Float";
        case '!':
            return "Double";
        case '$':
            return "String";
        default:
            return "";
    }
}

namespace {
// How far an Extends chain is followed: further than any real hierarchy, and a cycle ends.
constexpr int kMaxChain = 64;

bool isFunctionLike(NodeKind kind) {
    return kind == NodeKind::FunctionDecl || kind == NodeKind::FunctionLit;
}

// The TypeRef of a declaration node whose Name is `name`, or kNoNode: the first TypeRef among
// its children; a function's result type stands before its parameters, so one after them is
// not the declaration's. Nearly always the child after the Name, itself the first child and
// without children.
NodeId TypeRefOf(const SyntaxTree& tree, NodeId node, NodeId name) {
    const NodeId end = tree.subtreeEnd(node);
    if (name == node + 1 && tree.subtreeEnd(name) == name + 1) {
        if (name + 1 >= end) return syntax::kNoNode;
        const NodeKind next = tree.kind(name + 1);
        if (next == NodeKind::TypeRef) return name + 1;
        if (next == NodeKind::ParameterList) return syntax::kNoNode;
    }
    for (NodeId child : tree.children(node)) {
        const NodeKind kind = tree.kind(child);
        if (kind == NodeKind::ParameterList) return syntax::kNoNode;
        if (kind == NodeKind::TypeRef) return child;
    }
    return syntax::kNoNode;
}

// The keys of one file, each given a small number once: the lookups of the walk then index
// vectors by that number instead of hashing strings into a node-based map. Open addressing over
// a power-of-two table of ids, grown at half full.
class KeyTable {
  public:
    static constexpr int kNone = -1;

    // The id of `key` (whose HashKey is `hash`, followed by zeros up to a multiple of eight
    // bytes, as FoldKeyInto leaves it), or kNone when no declaration was filed under it.
    [[gnu::always_inline]] int find(std::string_view key, uint32_t hash) const {
        if (_used == 0) return kNone;
        for (uint32_t i = hash & _mask;; i = (i + 1) & _mask) {
            const int id = _slots[i];
            if (id == kNone) return kNone;
            if (holds(id, key, hash)) return id;
        }
    }

    // The id of `key` (as find() takes it), made on first use.
    int intern(std::string_view key, uint32_t hash) {
        if ((_count + 1) * 2 > _used) grow();
        uint32_t i = hash & _mask;
        for (;; i = (i + 1) & _mask) {
            const int id = _slots[i];
            if (id == kNone) break;
            if (holds(id, key, hash)) return id;
        }
        const int id = int(_count++);
        _slots[i] = id;
        _entries.push_back({uint32_t(_text.size()), uint32_t(key.size()), hash});
        // The key's words, the last one with its zeros.
        for (std::size_t at = 0; at < key.size(); at += 8) {
            uint64_t word;
            std::memcpy(&word, key.data() + at, 8);
            _text.push_back(word);
        }
        return id;
    }

    std::size_t size() const { return _count; }

    // The keys' text, handed over once the table is no longer needed; key `id` lies at
    // placeOf(id) in it (a place in bytes).
    std::vector<uint64_t> takeText() { return std::move(_text); }
    std::pair<uint32_t, uint32_t> placeOf(int id) const {
        return {_entries[std::size_t(id)].offset * 8, _entries[std::size_t(id)].length};
    }

    // Room for about `keys` keys, so that the table seldom grows (nor files its keys again).
    void reserve(std::size_t keys) {
        _entries.reserve(keys);
        _text.reserve(keys * 2);
        std::size_t slots = 256;
        while (slots < keys * 2)
            slots *= 2;
        _used = slots / 2;  // grow() doubles it
        grow();
    }

    // Empty again, keeping the room of its slots and entries for the next file.
    void clear() {
        _used = 0;
        _mask = 0;
        _count = 0;
        _entries.clear();
        _text.clear();
    }

  private:
    // A key, as its place in _text (in words) and its hash.
    struct Entry {
        uint32_t offset;
        uint32_t length;
        uint32_t hash;
    };

    // Keys are compared eight bytes at a time: both this table's copy and the key asked for
    // (as FoldKeyInto writes it) are followed by zeros up to a multiple of eight bytes.
    [[gnu::always_inline]] bool holds(int id, std::string_view key, uint32_t hash) const {
        const Entry& e = _entries[std::size_t(id)];
        if (e.hash != hash || e.length != key.size()) return false;
        const uint64_t* a = _text.data() + e.offset;
        const char* b = key.data();
        for (std::size_t i = 0; i < key.size(); i += 8, ++a) {
            uint64_t y;
            std::memcpy(&y, b + i, 8);
            if (*a != y) return false;
        }
        return true;
    }

    // The table takes the first _used slots (a power of two), so that room kept from a larger
    // file costs nothing to clear.
    void grow() {
        _used = _used == 0 ? 256 : _used * 2;
        if (_slots.size() < _used) _slots.resize(_used);
        std::fill_n(_slots.begin(), _used, kNone);
        _mask = uint32_t(_used - 1);
        for (std::size_t id = 0; id < _count; ++id) {
            uint32_t i = _entries[id].hash & _mask;
            while (_slots[i] != kNone)
                i = (i + 1) & _mask;
            _slots[i] = int(id);
        }
    }

    std::vector<int> _slots;
    std::size_t _used = 0;   // the slots in use
    uint32_t _mask = 0;      // _used - 1
    std::size_t _count = 0;  // keys filed
    std::vector<Entry> _entries;
    std::vector<uint64_t> _text;  // the keys one after the other, each from a word of its own
};

// The members of the file's types by type and key id, the first one declared under a key in
// each type: what a name inside a method is looked for among, at one probe for any number of
// members. Open addressing as KeyTable.
class MemberTable {
  public:
    [[gnu::always_inline]] int find(int type, int id) const {
        if (_used == 0) return -1;
        for (uint32_t i = hashOf(type, id) & _mask;; i = (i + 1) & _mask) {
            const int e = _slots[i];
            if (e < 0) return -1;
            const Entry& entry = _entries[std::size_t(e)];
            if (entry.type == type && entry.id == id) return entry.member;
        }
    }

    // Files `member` under (type, id) unless one was filed there before.
    void add(int type, int id, int member) {
        if ((_entries.size() + 1) * 2 > _used) grow();
        uint32_t i = hashOf(type, id) & _mask;
        for (;; i = (i + 1) & _mask) {
            const int e = _slots[i];
            if (e < 0) break;
            const Entry& entry = _entries[std::size_t(e)];
            if (entry.type == type && entry.id == id) return;
        }
        _slots[i] = int(_entries.size());
        _entries.push_back({type, id, member});
    }

    // Empty again, keeping the room for the next file.
    void clear() {
        _used = 0;
        _mask = 0;
        _entries.clear();
    }

  private:
    struct Entry {
        int type;
        int id;
        int member;
    };

    static uint32_t hashOf(int type, int id) {
        const uint64_t key = uint64_t(uint32_t(type)) << 32 | uint32_t(id);
        return uint32_t((key * 0x9E3779B97F4A7C15ULL) >> 32);
    }

    void grow() {
        _used = _used == 0 ? 64 : _used * 2;
        if (_slots.size() < _used) _slots.resize(_used);
        std::fill_n(_slots.begin(), _used, -1);
        _mask = uint32_t(_used - 1);
        for (std::size_t e = 0; e < _entries.size(); ++e) {
            uint32_t i = hashOf(_entries[e].type, _entries[e].id) & _mask;
            while (_slots[i] >= 0)
                i = (i + 1) & _mask;
            _slots[i] = int(e);
        }
    }

    std::vector<int> _slots;
    std::size_t _used = 0;
    uint32_t _mask = 0;
    std::vector<Entry> _entries;
};

// The key ids of short names by their bytes as written, for one file at a time: a slot counts
// for the file whose stamp it holds, so that no file has to clear it. An id of kNone (nothing of
// the file declared under the name) holds only while the key table has as many keys as then.
class IdCache {
  public:
    struct Slot {
        uint64_t word = 0;  // the name's bytes, zero-padded
        uint32_t stamp = 0;
        uint32_t length = 0;
        int id = 0;
        uint32_t keys = 0;  // the key table's size when it was filed
    };

    // A stamp for the next file, never 0 (no file's) nor one a slot holds.
    uint32_t begin() {
        if (_slots.empty()) _slots.resize(kSlots);
        if (++_last == 0) {
            std::fill(_slots.begin(), _slots.end(), Slot{});
            _last = 1;
        }
        return _last;
    }

    [[gnu::always_inline]] Slot& slotOf(uint64_t word, std::size_t length) {
        const uint64_t mixed = (word ^ length) * 0x9E3779B97F4A7C15ULL;
        return _slots[std::size_t(mixed >> (64 - kBits))];
    }

  private:
    static constexpr int kBits = 11;
    static constexpr std::size_t kSlots = std::size_t(1) << kBits;
    std::vector<Slot> _slots;
    uint32_t _last = 0;
};
}  // namespace

// Fills a Model in two passes: the file-level declarations and every type's members first (they
// are visible before the line that declares them), then one preorder walk that opens and closes
// scopes, declares locals and parameters where they stand and resolves each identifier.
class Builder {
  public:
    explicit Builder(Model& model) : _m(model), _tree(model._tree), _lexer(model._lexer) {
        // The working tables of the last file built on this thread, with their room: a file
        // then costs no allocation for them once one as large has been built. A Builder may
        // start while another runs (a module's other file, read for a lookup): each takes its
        // own from the pool.
        std::vector<Scratch>& pool = Pool();
        if (pool.empty()) return;
        Scratch& s = pool.back();
        _keys = std::move(s.keys);
        _ids = std::move(s.ids);
        _members = std::move(s.members);
        _head = std::move(s.head);
        _links = std::move(s.links);
        _keyRoom = std::move(s.keyRoom);
        _typeScopes = std::move(s.typeScopes);
        _made = std::move(s.made);
        _scopeState = std::move(s.scopeState);
        _scopeStack = std::move(s.scopeStack);
        _openTypes = std::move(s.openTypes);
        _frames = std::move(s.frames);
        _byKind = std::move(s.byKind);
        pool.pop_back();
    }

    ~Builder() {
        // The tables of a very large file are let go, so that the pool stays small beside the
        // files of a run and such a file takes no more memory than before while its rules run.
        if (_tree.size() > kKeptNodes) return;
        Scratch s;
        _keys.clear();
        s.keys = std::move(_keys);
        s.ids = std::move(_ids);
        _members.clear();
        s.members = std::move(_members);
        s.head = std::move(Cleared(_head));
        s.links = std::move(Cleared(_links));
        s.keyRoom = std::move(_keyRoom);
        s.typeScopes = std::move(Cleared(_typeScopes));
        s.made = std::move(Cleared(_made));
        s.scopeState = std::move(Cleared(_scopeState));
        s.scopeStack = std::move(Cleared(_scopeStack));
        s.openTypes = std::move(Cleared(_openTypes));
        s.frames = std::move(_frames);  // in use up to _open only: kept as they are
        for (std::vector<NodeId>& nodes : _byKind)
            nodes.clear();
        s.byKind = std::move(_byKind);
        Pool().push_back(std::move(s));
    }

    Builder(const Builder&) = delete;
    Builder& operator=(const Builder&) = delete;

    void run(bool walkScopes = true) {
        _stamp = _ids.begin();
        if (_lexer._tokens.empty() && _lexer._lexer && _lexer._lexer->tokenCount() > 0) {
            const Scanner& scanner = *_lexer._lexer;
            _firstRecords = scanner.blockOf(0);
            _firstCount = uint32_t(std::min(scanner.tokenCount(), int(Scanner::kBlockSize)));
            _buffer = scanner.bufferStart();
        }
        _m._nodeDecl.assign(std::size_t(_tree.size()), -1);
        if (_tree.empty()) return;
        // About one declaration for every twelve nodes in real code.
        const std::size_t declarations = std::size_t(_tree.size()) / 12 + 16;
        _m._declarations.reserve(declarations);
        _links.reserve(declarations);
        _keys.reserve(declarations);
        _head.reserve(declarations);
        _made.reserve(declarations);
        // About one scope for every twenty nodes; one Block, Assign or Binary for every sixteen,
        // and far fewer of the other kinds the rules look for.
        const std::size_t scopes = std::size_t(_tree.size()) / 20 + 8;
        _m._scopes.reserve(scopes);
        _scopeState.reserve(scopes);
        for (std::size_t k = 0; k < Model::kIndexed.size(); ++k) {
            const NodeKind kind = Model::kIndexed[k];
            const bool common =
                kind == NodeKind::Block || kind == NodeKind::Assign || kind == NodeKind::Binary;
            _byKind[k].reserve(std::size_t(_tree.size()) / (common ? 16 : 64) + 4);
        }
        addScope(ScopeKind::Module, -1, _tree.root());
        addScope(ScopeKind::Program, 0, _tree.root());
        declareFileLevel();
        linkBases();
        if (walkScopes) walk();
        // The nodes by kind go to the Model in one table.
        std::size_t indexed = 0;
        for (const std::vector<NodeId>& nodes : _byKind)
            indexed += nodes.size();
        _m._indexed.reserve(indexed);
        for (std::size_t k = 0; k < _byKind.size(); ++k) {
            _m._indexedAt[k] = uint32_t(_m._indexed.size());
            _m._indexed.insert(_m._indexed.end(), _byKind[k].begin(), _byKind[k].end());
        }
        _m._indexedAt[_byKind.size()] = uint32_t(_m._indexed.size());
        // The keys go to the Model, where they stay put: each declaration views its own.
        _m._keyText = _keys.takeText();
        for (std::size_t d = 0; d < _m._declarations.size(); ++d) {
            if (_links[d].key == KeyTable::kNone) continue;
            const auto [offset, length] = _keys.placeOf(_links[d].key);
            _m._declarations[d].key = std::string_view(
                reinterpret_cast<const char*>(_m._keyText.data()) + offset, length);
        }
    }

  private:
    // A node with a frame whose subtree the walk is in. What it did on entry that its end undoes
    // is in `undo`.
    struct Frame {
        NodeId node;
        NodeId end;
        NodeId child;  // the first child not yet stepped over (childOf)
        NodeKind kind;
        uint8_t scopes = 0;      // scopes this node opened
        uint8_t undo = 0;        // kLeftProgram, kTypeRef, kFunction
        bool usingHead = false;  // a Block: between a `Using` and its `Do`
        bool resources = false;  // a VarDecl in the head of a Using
    };
    // Per declaration, the id of its key and the next older declaration in that key's list.
    struct Link {
        int key;
        int below;
    };
    // Per scope: open (and visible) when active > 0; level, how deep it lies.
    struct ScopeState {
        int active;
        int level;
    };
    // What a Builder keeps for the next one on its thread (all of it empty, with its room).
    struct Scratch {
        KeyTable keys;
        IdCache ids;
        MemberTable members;
        std::vector<int> head, typeScopes, made, scopeStack, openTypes;
        std::vector<Link> links;
        std::vector<ScopeState> scopeState;
        std::vector<char> keyRoom;
        std::vector<Frame> frames;
        std::array<std::vector<NodeId>, Model::kIndexed.size()> byKind;
    };
    static constexpr int kKeptNodes = 1 << 20;
    static std::vector<Scratch>& Pool() { return ThreadOwned<std::vector<Scratch>>(); }
    template <class T>
    static std::vector<T>& Cleared(std::vector<T>& v) {
        v.clear();
        return v;
    }

    static constexpr uint8_t kLeftProgram = 1 << 0;  // it made the main program's scope invisible
    static constexpr uint8_t kTypeRef = 1 << 1;      // it is a TypeRef
    static constexpr uint8_t kFunction = 1 << 2;     // it counts towards the function depth
    static constexpr uint8_t kScopes = 1 << 3;       // it opened scopes

    [[gnu::always_inline]] int addScope(ScopeKind kind, int parent, NodeId node) {
        _m._scopes.push_back({kind, parent, node});
        _scopeState.push_back({0, parent < 0 ? 0 : _scopeState[std::size_t(parent)].level + 1});
        return int(_m._scopes.size()) - 1;
    }

    int declare(DeclKind kind, NodeId node, int scope, uint8_t flags, int type = -1) {
        const int index = int(_m._declarations.size());
        // The Name is nearly always the first child.
        NodeId name = node;
        if (kind != DeclKind::Implicit)
            name = node + 1 < _tree.subtreeEnd(node) && _tree.kind(node + 1) == NodeKind::Name
                       ? node + 1
                       : _tree.childOfKind(node, NodeKind::Name);
        int id = KeyTable::kNone;
        int below = -1;
        if (name != syntax::kNoNode && internName(tokenText(_tree.firstToken(name)), id) &&
            std::size_t(id) == _head.size())
            _head.push_back(-1);
        // Made where it stays; its key is set once the keys have their final place (run()).
        Declaration& d = _m._declarations.emplace_back(
            Declaration{std::string_view(), node, name, scope, kind, flags});
        // The rules ask only whether a function's result type was written; typeOf() finds the
        // TypeRef of any other declaration when asked.
        if (kind == DeclKind::Function)
            d.typeWritten = TypeRefOf(_tree, node, name) != syntax::kNoNode;
        if (type >= 0) {
            // A member is looked up through its type, never through the lists of the scopes.
            _m._memberDecls[std::size_t(type)].second = index + 1;
            if (id != KeyTable::kNone) _members.add(type, id, index);
        } else if (id != KeyTable::kNone) {
            const int last = _head[std::size_t(id)];
            if (last >= 0 && _m._declarations[std::size_t(last)].scope == scope) {
                _m._declarations[std::size_t(last)].flags |= decl::kTwin;
                d.flags |= decl::kTwin;
            }
            below = last;
            _head[std::size_t(id)] = index;
            const ScopeKind where = _m._scopes[std::size_t(scope)].kind;
            if (where == ScopeKind::Function || where == ScopeKind::Block) _made.push_back(index);
        }
        _m._nodeDecl[std::size_t(node)] = index;
        _links.push_back({id, below});
        return index;
    }

    // Folds the name that node `node` begins with into _key; gives its HashKey.
    [[gnu::always_inline]] uint32_t foldKey(NodeId node) {
        return foldKeyOf(tokenText(_tree.firstToken(node)));
    }

    // TokenText, with the scanner's record of a regular token read here: asked for every
    // identifier and declaration.
    [[gnu::always_inline]] std::string_view tokenText(int index) const {
        // Most files fit the scanner's first block of records, kept at hand.
        if (uint32_t(index) < _firstCount) [[likely]] {
            const PackedToken& p = _firstRecords[index];
            if (p.size != PackedToken::kIrregular) [[likely]]
                return std::string_view(_buffer + p.start, std::size_t(p.size) - 1);
        }
        if (_lexer._tokens.empty() && _lexer._lexer) [[likely]] {
            const Scanner& scanner = *_lexer._lexer;
            if (index >= 0 && index < scanner.tokenCount()) [[likely]] {
                const PackedToken& p =
                    scanner.blockOf(index)[uint32_t(index) & (Scanner::kBlockSize - 1)];
                if (p.size != PackedToken::kIrregular) [[likely]]
                    return std::string_view(scanner.bufferStart() + p.start,
                                            std::size_t(p.size) - 1);
            }
        }
        return TokenText(_lexer, index);
    }

    [[gnu::always_inline]] uint32_t foldKeyOf(std::string_view name) {
        if (_keyRoom.size() < name.size() + 8) _keyRoom.resize(name.size() + 8);
        const FoldedKey folded = FoldKeyInto(_keyRoom.data(), name);
        _key = std::string_view(_keyRoom.data(), folded.length);
        _keyFolded = true;
        return folded.hash;
    }

    // The key of the identifier being resolved, folded now if idOfName() found its id without.
    std::string_view currentKey() {
        if (!_keyFolded) foldKeyOf(_keyText);
        return _key;
    }

    // The key id of identifier text `text` (kNone when nothing of the file is declared under
    // it); false when the text has no key (no token). A name of up to eight bytes met before is
    // found in IdCache by its bytes as written, without folding, hashing or probing the keys.
    [[gnu::always_inline]] bool idOfName(std::string_view text, int& id) {
        return keyIdOfText<false>(text, id);
    }

    // As idOfName(), with the key filed in the key table when it is not yet.
    [[gnu::always_inline]] bool internName(std::string_view text, int& id) {
        return keyIdOfText<true>(text, id);
    }

    template <bool kFiling>
    [[gnu::always_inline]] bool keyIdOfText(std::string_view text, int& id) {
        if (text.size() - 1 < 8) {
            const uint64_t word =
                text.size() == 8 ? Word(text.data()) : key_fold::tailWord(text.data(), text.size());
            IdCache::Slot& slot = _ids.slotOf(word, text.size());
            // A cached kNone holds only while no key has been filed since.
            if (slot.stamp == _stamp && slot.word == word && slot.length == text.size() &&
                (slot.id != KeyTable::kNone || (!kFiling && slot.keys == _keys.size()))) {
                id = slot.id;
                _keyText = text;
                _keyFolded = false;
                return true;
            }
            const uint32_t hash = foldKeyOf(text);
            if (_key.empty()) return false;
            id = kFiling ? _keys.intern(_key, hash) : _keys.find(_key, hash);
            slot = {word, _stamp, uint32_t(text.size()), id, uint32_t(_keys.size())};
            return true;
        }
        const uint32_t hash = foldKeyOf(text);
        if (_key.empty()) return false;
        id = kFiling ? _keys.intern(_key, hash) : _keys.find(_key, hash);
        return true;
    }

    static uint64_t Word(const char* p) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        return word;
    }

    // The id of the name node `node` begins with (folded into _key), or kNone when nothing of
    // the file is declared under it.
    [[gnu::always_inline]] int keyIdOf(NodeId node) {
        const uint32_t hash = foldKey(node);
        return _keys.find(_key, hash);
    }

    // ---- the first pass

    void declareFileLevel() {
        bool priv = false;
        const NodeId statements = _tree.childOfKind(_tree.root(), NodeKind::Block);
        if (statements != syntax::kNoNode) declareStatements(statements, priv, 0);
    }

    // The declarations among the statements of `block` (the file, or an Extern's body).
    void declareStatements(NodeId block, bool& priv, uint8_t extraFlags) {
        for (NodeId n : _tree.children(block)) {
            switch (_tree.kind(n)) {
                case NodeKind::Strict:
                    _m._mode = _tree.opToken(n) == KindIndex(TokenKind::SuperStrictKw)
                                   ? FileMode::SuperStrict
                                   : FileMode::Strict;
                    break;
                case NodeKind::Visibility:
                    priv = _tree.flags(n) == sflag::kPrivate || _tree.flags(n) == sflag::kProtected;
                    break;
                case NodeKind::Extern: {
                    const NodeId body = _tree.childOfKind(n, NodeKind::Block);
                    if (body != syntax::kNoNode) declareStatements(body, priv, decl::kExtern);
                    break;
                }
                case NodeKind::FunctionDecl:
                    declare(DeclKind::Function, n, 0,
                            uint8_t(extraFlags | (priv ? decl::kPrivate : 0)));
                    break;
                case NodeKind::VarDecl: {
                    const uint16_t storage = _tree.flags(n) & sflag::kStorageMask;
                    if (storage != sflag::kGlobal && storage != sflag::kConst) break;
                    const DeclKind kind =
                        storage == sflag::kGlobal ? DeclKind::Global : DeclKind::Const;
                    for (NodeId v : _tree.children(n))
                        if (_tree.kind(v) == NodeKind::Variable)
                            declare(kind, v, 0, uint8_t(extraFlags | (priv ? decl::kPrivate : 0)));
                    break;
                }
                case NodeKind::TypeDecl:
                    declareType(n, priv);
                    break;
                case NodeKind::EnumDecl:
                    declare(DeclKind::Type, n, 0, priv ? decl::kPrivate : 0);
                    break;
                default:
                    break;
            }
        }
    }

    void declareType(NodeId node, bool priv) {
        declare(DeclKind::Type, node, 0, priv ? decl::kPrivate : 0);
        const int type = int(_m._types.size());
        TypeFacts facts;
        // The type's key, which declare() just folded (keys get their place at the end).
        if (_m._declarations.back().name != syntax::kNoNode) facts.key = std::string(currentKey());
        const NodeId extends = _tree.childOfKind(node, NodeKind::Extends);
        if (extends != syntax::kNoNode) {
            const NodeId ref = _tree.childOfKind(extends, NodeKind::TypeRef);
            if (ref != syntax::kNoNode) {
                // The base's own name: the last word of a module-qualified one, without generics.
                for (int i = _tree.firstToken(ref); i <= _tree.lastToken(ref); ++i) {
                    const TokenRef token = _lexer.GetToken(i);
                    if (!token) break;
                    if (token->kind == TokenKind::LessThan) break;
                    if (token->kind != TokenKind::Dot && token->kind != TokenKind::Colon)
                        facts.baseKey = NameKey(token->ToString());
                }
                if (facts.baseKey == "object") facts.baseKey.clear();
            }
        }
        _m._types.push_back(std::move(facts));
        _m._typeNodes.push_back(node);
        _m._memberDecls.emplace_back(int(_m._declarations.size()), int(_m._declarations.size()));
        _m._typeByKey.emplace(_m._types.back().key, type);
        const int scope = addScope(ScopeKind::Type, 0, node);
        _m._scopes[std::size_t(scope)].type = type;
        _typeScopes.push_back(scope);

        const NodeId body = _tree.childOfKind(node, NodeKind::Block);
        if (body == syntax::kNoNode) return;
        for (NodeId n : _tree.children(body)) {
            if (_tree.kind(n) == NodeKind::FunctionDecl) {
                // The keyword the tree keeps as the node's operator is its first token: read
                // from the scanner's record, not looked up among the tree's wide values.
                const bool method = _lexer.KindOf(_tree.firstToken(n)) == TokenKind::MethodKw;
                declare(DeclKind::Function, n, scope, method ? decl::kMethod : 0, type);
            } else if (_tree.kind(n) == NodeKind::VarDecl) {
                const uint16_t storage = _tree.flags(n) & sflag::kStorageMask;
                const DeclKind kind = storage == sflag::kField   ? DeclKind::Field
                                      : storage == sflag::kConst ? DeclKind::Const
                                                                 : DeclKind::Global;
                for (NodeId v : _tree.children(n)) {
                    if (_tree.kind(v) != NodeKind::Variable) continue;
                    declare(kind, v, scope, 0, type);
                }
            }
        }
    }

    // Each type's base among the file's types, found once rather than by name at every lookup.
    void linkBases() {
        _m._baseIndex.reserve(_m._types.size());
        for (const TypeFacts& type : _m._types) {
            const auto found =
                type.baseKey.empty() ? _m._typeByKey.end() : _m._typeByKey.find(type.baseKey);
            _m._baseIndex.push_back(found == _m._typeByKey.end() ? -1 : found->second);
        }
    }

    // ---- the second pass

    // Takes the declarations of the scopes that have closed out of the lookup, so that a key's
    // list holds only what is still in scope: a name declared in a thousand functions is looked
    // up among the few that are open, not among all of them. Declarations stand on one stack in
    // the order they were made; one made later in an outer scope (an implicit variable) keeps
    // those below it until its own scope closes.
    void forgetClosed() {
        while (!_made.empty()) {
            const Declaration& d = _m._declarations[std::size_t(_made.back())];
            if (_scopeState[std::size_t(d.scope)].active > 0) break;
            unlink(_made.back());
            _made.pop_back();
        }
    }

    // Takes declaration `d` out of its key's list; it is nearly always the newest.
    void unlink(int d) {
        int& head = _head[std::size_t(_links[std::size_t(d)].key)];
        if (head == d) {
            head = _links[std::size_t(d)].below;
            return;
        }
        for (int p = head; p >= 0; p = _links[std::size_t(p)].below)
            if (_links[std::size_t(p)].below == d) {
                _links[std::size_t(p)].below = _links[std::size_t(d)].below;
                return;
            }
    }

    int currentScope() const { return _scopeStack.back(); }

    void pushScope(Frame& frame, int scope) {
        _scopeStack.push_back(scope);
        ++_scopeState[std::size_t(scope)].active;
        if (_m._scopes[std::size_t(scope)].kind == ScopeKind::Type)
            _openTypes.push_back(_m._scopes[std::size_t(scope)].type);
        ++frame.scopes;
        frame.undo |= kScopes;
    }

    int openScope(Frame& frame, ScopeKind kind, NodeId node) {
        const int scope = addScope(kind, currentScope(), node);
        pushScope(frame, scope);
        return scope;
    }

    void close(const Frame& frame) {
        for (int i = 0; i < frame.scopes; ++i) {
            const int scope = _scopeStack.back();
            --_scopeState[std::size_t(scope)].active;
            _scopeStack.pop_back();
            if (_m._scopes[std::size_t(scope)].kind == ScopeKind::Type) _openTypes.pop_back();
            if (_scopeState[std::size_t(scope)].active == 0) forgetClosed();
        }
        if (frame.undo & kLeftProgram) ++_scopeState[1].active;
        if (frame.undo & kTypeRef) --_typeRefDepth;
        if (frame.undo & kFunction) --_functionDepth;
    }

    // Whether the walk does anything at a node of the kind: most nodes (names, literals, calls,
    // operators) ask for nothing and are passed over at one look at this table.
    static constexpr std::array<bool, 256> kWork = [] {
        std::array<bool, 256> work{};
        for (const NodeKind kind :
             {NodeKind::Return,   NodeKind::Throw,        NodeKind::End,
              NodeKind::Goto,     NodeKind::Continue,     NodeKind::Exit,
              NodeKind::ExprStmt, NodeKind::Block,        NodeKind::If,
              NodeKind::Select,   NodeKind::Try,          NodeKind::While,
              NodeKind::Repeat,   NodeKind::For,          NodeKind::TypeRef,
              NodeKind::TypeDecl, NodeKind::FunctionDecl, NodeKind::FunctionLit,
              NodeKind::Catch,    NodeKind::Extern,       NodeKind::VarDecl,
              NodeKind::ReadData, NodeKind::Variable,     NodeKind::Parameter,
              NodeKind::Ident,    NodeKind::Member,       NodeKind::Native})
            work[std::size_t(kind)] = true;
        for (const NodeKind kind : Model::kIndexed)
            work[std::size_t(kind)] = true;
        return work;
    }();

    // Lists node `n` among the nodes of its kind (one of Model::kIndexed).
    static constexpr std::array<uint8_t, 256> kPlace = [] {
        std::array<uint8_t, 256> place{};
        for (std::size_t i = 0; i < Model::kIndexed.size(); ++i)
            place[std::size_t(Model::kIndexed[i])] = uint8_t(i);
        return place;
    }();
    [[gnu::always_inline]] void index(NodeId n, NodeKind kind) {
        _byKind[kPlace[std::size_t(kind)]].push_back(n);
    }

    // One preorder pass over the nodes. Only the nodes whose end undoes something (a scope, a
    // TypeRef, a function) or whose children ask who their parent is (a Block, a VarDecl, For,
    // Catch, ReadData, the bodies' owners) get a frame; an identifier finds the rest of what it
    // needs from the node before it, which is its parent when it is the first child.
    void walk() {
        if (_frames.size() < 64) _frames.resize(64);
        _open = 0;
        const NodeId size = _tree.size();
        pushFrame(_tree.root(), size, NodeKind::File);
        pushScope(top(), 0);
        pushScope(top(), 1);
        _m._flowNodes.reserve(std::size_t(size) / 6 + 4);
        _m._flowNodes.push_back(_tree.root());
        NodeId closeAt = size;  // where the innermost frame ends
        const SyntaxTree& tree = _tree;
        NodeId n = 1;
        for (;;) {
            // Over the nodes that ask for nothing (a loop that stores nothing, so that the
            // compiler keeps the tree's table at hand); the frames they end are closed before
            // the next node that asks for something.
            while (n < size && !kWork[std::size_t(tree.kind(n))])
                ++n;
            if (n >= size) break;
            if (n >= closeAt) closeAt = closeFrames(n);
            const NodeKind kind = tree.kind(n);
            const NodeId end = tree.subtreeEnd(n);
            // A node without children (half of them: names, literals, sigils) opens no scope
            // and holds nothing; only an identifier and a statement kept by its tokens ask for
            // anything then.
            const bool leaf = end == n + 1;
            switch (kind) {
                case NodeKind::Ident:
                    resolveIdent(n);
                    break;
                case NodeKind::Native:
                    readStatement(n);
                    break;
                case NodeKind::Return:
                case NodeKind::Throw:
                case NodeKind::End:
                case NodeKind::Goto:
                case NodeKind::Continue:
                case NodeKind::Exit:
                case NodeKind::Try:
                    _m._flowNodes.push_back(n);
                    break;
                case NodeKind::ExprStmt:
                    _m._flowNodes.push_back(n);
                    if (!leaf) enter(n, end, kind);
                    break;
                case NodeKind::If:
                case NodeKind::Select:
                case NodeKind::While:
                case NodeKind::Repeat:
                    _m._flowNodes.push_back(n);
                    if (!leaf) index(n, kind);
                    break;
                case NodeKind::Assign:
                case NodeKind::Binary:
                case NodeKind::ElseIf:
                case NodeKind::Assert:
                    if (!leaf) index(n, kind);
                    break;
                case NodeKind::Block:
                    _m._flowNodes.push_back(n);
                    if (leaf) break;
                    index(n, kind);
                    enter(n, end, kind);
                    closeAt = end;
                    break;
                case NodeKind::For:
                    _m._flowNodes.push_back(n);
                    if (leaf) break;
                    enter(n, end, kind);
                    closeAt = end;
                    break;
                case NodeKind::FunctionDecl:
                case NodeKind::FunctionLit:
                    if (leaf) break;
                    index(n, kind);
                    enter(n, end, kind);
                    closeAt = end;
                    break;
                case NodeKind::TypeRef:
                case NodeKind::TypeDecl:
                case NodeKind::Catch:
                case NodeKind::Extern:
                case NodeKind::VarDecl:
                case NodeKind::ReadData:
                    if (leaf) break;
                    enter(n, end, kind);
                    closeAt = end;
                    break;
                case NodeKind::Variable:
                    if (!leaf) declareVariable(n);
                    break;
                case NodeKind::Parameter:
                    if (!leaf && _typeRefDepth == 0 && _m._nodeDecl[std::size_t(n)] < 0)
                        declare(DeclKind::Parameter, n, currentScope(), 0);
                    break;
                case NodeKind::Member:
                    // Most members belong to some other object: only `.x`, `Self.x` and
                    // `Super.x` name one of the type's.
                    if (!leaf &&
                        (tree.has(n, sflag::kLeadingDot) || tree.kind(n + 1) == NodeKind::Self ||
                         tree.kind(n + 1) == NodeKind::Super))
                        resolveMember(n);
                    break;
                default:
                    break;
            }
            ++n;
        }
        while (_open > 0) {
            if (top().undo) close(top());
            --_open;
        }
    }

    // Closes the frames that end at or before `n` (never the file's); gives where the innermost
    // one left open ends.
    NodeId closeFrames(NodeId n) {
        while (_open > 1 && top().end <= n) {
            if (top().undo) close(top());
            --_open;
        }
        return top().end;
    }

    // Whether `n`, a node inside the frame's, is one of its children. The frame's cursor steps
    // over its children up to `n`, so that each child is stepped over once in all.
    [[gnu::always_inline]] bool childOf(Frame& frame, NodeId n) const {
        while (frame.child < n)
            frame.child = _tree.subtreeEnd(frame.child);
        return frame.child == n;
    }

    [[gnu::always_inline]] Frame& pushFrame(NodeId n, NodeId end, NodeKind kind) {
        if (_open == _frames.size()) [[unlikely]]
            _frames.resize(_frames.size() * 2);
        Frame& frame = _frames[_open++];
        frame = Frame{n, end, n + 1, kind};
        return frame;
    }

    // What a node with children of a kind that takes a frame (or an ExprStmt) does on entry.
    [[gnu::always_inline]] void enter(NodeId n, NodeId end, NodeKind kind) {
        switch (kind) {
            case NodeKind::TypeRef:
                pushFrame(n, end, kind).undo |= kTypeRef;
                ++_typeRefDepth;
                return;
            case NodeKind::TypeDecl: {
                Frame& frame = pushFrame(n, end, kind);
                // The first pass made the scopes of the file's types in the order of their
                // nodes; a type it did not see (inside a function) has none.
                const std::vector<NodeId>& typeNodes = _m._typeNodes;
                while (_nextType < typeNodes.size() && typeNodes[_nextType] < n)
                    ++_nextType;
                if (_nextType < typeNodes.size() && typeNodes[_nextType] == n)
                    pushScope(frame, _typeScopes[_nextType++]);
                return;
            }
            case NodeKind::FunctionDecl: {
                Frame& frame = pushFrame(n, end, kind);
                int d = _m._nodeDecl[std::size_t(n)];
                if (d < 0) d = declare(DeclKind::Function, n, currentScope(), 0);
                if (_functionDepth == 0 && _scopeState[1].active > 0) {
                    --_scopeState[1].active;
                    frame.undo |= kLeftProgram;
                }
                frame.undo |= kFunction;
                ++_functionDepth;
                const int scope = openScope(frame, ScopeKind::Function, n);
                _m._scopes[std::size_t(scope)].function = d;
                return;
            }
            case NodeKind::FunctionLit: {
                Frame& frame = pushFrame(n, end, kind);
                frame.undo |= kFunction;
                ++_functionDepth;
                openScope(frame, ScopeKind::Function, n);
                return;
            }
            case NodeKind::Block: {
                // The body of a function, a type, an Extern or the file opens no scope of its
                // own; every other block does.
                Frame& parent = top();
                const NodeKind owner = parent.kind;
                const bool body = (isFunctionLike(owner) || owner == NodeKind::TypeDecl ||
                                   owner == NodeKind::Extern || owner == NodeKind::File) &&
                                  childOf(parent, n);
                Frame& frame = pushFrame(n, end, kind);
                if (!body) openScope(frame, ScopeKind::Block, n);
                return;
            }
            case NodeKind::For:
            case NodeKind::Catch:
                openScope(pushFrame(n, end, kind), ScopeKind::Block, n);
                return;
            case NodeKind::Extern:
            case NodeKind::ReadData:
                pushFrame(n, end, kind);
                return;
            case NodeKind::VarDecl: {
                // The locals of a VarDecl between a `Using` and its `Do` are its resources.
                const bool resources = inUsingHead(n);
                pushFrame(n, end, kind).resources = resources;
                return;
            }
            case NodeKind::ExprStmt:
                // `Do` ends the head of a Using.
                if (inUsingHead(n)) {
                    NodeId callee = n + 1;
                    if (callee < end && _tree.kind(callee) == NodeKind::Call) ++callee;
                    if (callee < end && _m.keyOf(callee) == "do") top().usingHead = false;
                }
                return;
            default:
                return;
        }
    }

    // Whether statement `n` stands in a block between a `Using` and its `Do`.
    [[gnu::always_inline]] bool inUsingHead(NodeId n) {
        Frame& at = top();
        return at.usingHead && at.kind == NodeKind::Block && childOf(at, n);
    }

    // A statement kept by its tokens (Using): the tree keeps `Using`, `Do` and `End Using` as
    // statements of the block, and the locals between the first two are the resources that the
    // Using closes.
    void readStatement(NodeId n) {
        Frame& at = top();
        if (at.kind == NodeKind::Block && childOf(at, n)) at.usingHead = _m.keyOf(n) == "using";
        readTokens(n);
    }

    void declareVariable(NodeId n) {
        if (_m._nodeDecl[std::size_t(n)] >= 0) return;  // a file-level or member declaration
        if (_typeRefDepth > 0) return;
        // A Variable stands in a VarDecl, a For or a Catch, which all have frames.
        Frame& parent = top();
        if (!childOf(parent, n)) return;
        if (parent.kind == NodeKind::For) {
            declare(DeclKind::Local, n, currentScope(), decl::kForLoop);
        } else if (parent.kind == NodeKind::Catch) {
            declare(DeclKind::Local, n, currentScope(), decl::kCatch);
        } else if (parent.kind == NodeKind::VarDecl) {
            const uint16_t storage = _tree.flags(parent.node) & sflag::kStorageMask;
            const DeclKind kind = storage == sflag::kGlobal  ? DeclKind::Global
                                  : storage == sflag::kConst ? DeclKind::Const
                                  : storage == sflag::kField ? DeclKind::Field
                                                             : DeclKind::Local;
            declare(kind, n, currentScope(), parent.resources ? decl::kResource : 0);
        }
    }

    enum class Use { Read, Write, ReadWrite };

    // How node `n` (an Ident or a Member) uses what it names: the target of an assignment or
    // of a For, or read by ReadData, writes.
    [[gnu::always_inline]] Use useOf(NodeId n) {
        const NodeId before = n - 1;
        if (_tree.subtreeEnd(before) > n) {
            // The node before holds `n`: `n` is its first child.
            switch (_tree.kind(before)) {
                case NodeKind::Assign:
                    return _tree.op(before) == syntax::Op::Assign ? Use::Write : Use::ReadWrite;
                case NodeKind::For:
                case NodeKind::ReadData:
                    return Use::Write;
                default:
                    return Use::Read;
            }
        }
        Frame& at = top();
        if (at.kind == NodeKind::ReadData && childOf(at, n)) return Use::Write;
        return Use::Read;
    }

    [[gnu::always_inline]] void count(int d, Use use) {
        if (d < 0) return;
        Declaration& decl = _m._declarations[std::size_t(d)];
        if (use != Use::Write) ++decl.reads;
        if (use != Use::Read) ++decl.writes;
        // A name declared twice in one scope stands in alternative `?` regions (one build sees
        // one, another the other): a use counts for each of them.
        if (!(decl.flags & decl::kTwin)) return;
        const int id = _links[std::size_t(d)].key;
        if (id == KeyTable::kNone) return;
        for (int o = _head[std::size_t(id)]; o >= 0; o = _links[std::size_t(o)].below) {
            if (o == d) continue;
            Declaration& other = _m._declarations[std::size_t(o)];
            if (other.scope != decl.scope) break;
            if (use != Use::Write) ++other.reads;
            if (use != Use::Read) ++other.writes;
        }
    }

    // The innermost type whose scope is open, or -1.
    int openType() const { return _openTypes.empty() ? -1 : _openTypes.back(); }

    // The member of type `type` declared here under key id `id`, or -1.
    [[gnu::always_inline]] int memberById(int type, int id) const {
        return _members.find(type, id);
    }

    // Model::findMember for the key id `id` of `key`: the same answer, found by comparing ids.
    MemberLookup findMember(int type, int id) {
        const int start = type;
        MemberLookup result;
        for (int step = 0; step < kMaxChain; ++step) {
            const int member = id == KeyTable::kNone ? -1 : memberById(type, id);
            if (member >= 0) {
                result.declaration = member;
                result.found = true;
                result.kind = _m._declarations[std::size_t(member)].kind;
                return result;
            }
            if (_m._types[std::size_t(type)].baseKey.empty()) return result;
            type = _m._baseIndex[std::size_t(type)];
            if (type < 0) break;  // a base from another file
        }
        // The chain leaves the file: the module's other files may know the base (the walk
        // reads no imported file, so imports stay out).
        if (_m._module)
            return _m.chase(
                start, currentKey(),
                [this, id](int in) { return id == KeyTable::kNone ? -1 : memberById(in, id); },
                false, false);
        result.complete = false;
        return result;
    }

    // The declaration the name in _key (key id `id`) stands for where the walk is.
    int lookup(int id) {
        // The declarations of a key that are still in a scope stand in the order they were made,
        // so the last visible one is the innermost.
        int best = -1;
        int bestLevel = -1;
        if (id != KeyTable::kNone) {
            for (int d = _head[std::size_t(id)]; d >= 0; d = _links[std::size_t(d)].below) {
                const int scope = _m._declarations[std::size_t(d)].scope;
                const ScopeState& state = _scopeState[std::size_t(scope)];
                if (state.active == 0) continue;
                best = d;
                bestLevel = state.level;
                break;
            }
        }
        if (best >= 0 && bestLevel > 0) return best;
        const int type = openType();
        if (type >= 0) {
            const MemberLookup member = findMember(type, id);
            if (member.declaration >= 0) return member.declaration;
            if (member.found || !member.complete) return Model::kExternal;
        }
        if (best >= 0) return best;
        if (_m._module && (_m._module->declares(_keyString.assign(currentKey())) ||
                           _m._module->assigns(_keyString)))
            return Model::kExternal;
        return -1;
    }

    [[gnu::always_inline]] void resolveIdent(NodeId n) {
        int id;
        if (!idOfName(tokenText(_tree.firstToken(n)), id)) return;  // no token: nothing to look up
        if (id == KeyTable::kNone && _m._mode != FileMode::None) {
            // Nothing of the file is declared under the name (so far, and no member ever): it
            // resolves to no declaration here, so there is nothing to count, and under Strict
            // no new variable and no unresolved read. Only resolved() tells -1 from kExternal,
            // which few ask: the type the name stood in is kept for it to look along.
            const int type = openType();
            if (type >= 0 || _m._module) _m._nodeDecl[std::size_t(n)] = Model::Deferred(type);
            return;
        }
        const Use use = useOf(n);
        int d = lookup(id);
        if (d == -1 && use == Use::Write && _m._mode == FileMode::None)
            d = declare(DeclKind::Implicit, n, _m.enclosingFunction(currentScope()), 0);
        else if (d == -1 && _m._mode == FileMode::None)
            _m._unresolved.push_back(
                {n, currentScope(), _tree.subtreeEnd(n - 1) > n ? n - 1 : syntax::kNoNode});
        _m._nodeDecl[std::size_t(n)] = d;
        count(d, use);
    }

    // `.x`, `Self.x` and `Super.x`: a member of the type whose method this is (for Super, of
    // its base).
    void resolveMember(NodeId n) {
        const NodeId object = n + 1;
        const bool leadingDot = _tree.has(n, sflag::kLeadingDot);
        const bool self =
            !leadingDot && object < _tree.subtreeEnd(n) && _tree.kind(object) == NodeKind::Self;
        const bool super =
            !leadingDot && object < _tree.subtreeEnd(n) && _tree.kind(object) == NodeKind::Super;
        // Most members belong to some other object: only these name one of the type's.
        if (!leadingDot && !self && !super) return;
        const NodeId name = _tree.lastChild(n);
        if (name == syntax::kNoNode || _tree.kind(name) != NodeKind::Name) return;
        int type = openType();
        if (type < 0) return;
        if (super) {
            const auto base = _m._typeByKey.find(_m._types[std::size_t(type)].baseKey);
            if (base == _m._typeByKey.end()) {
                _m._nodeDecl[std::size_t(n)] = Model::kExternal;
                return;
            }
            type = base->second;
        }
        const int id = keyIdOf(name);
        const MemberLookup member = findMember(type, id);
        const int d = member.declaration >= 0 ? member.declaration : Model::kExternal;
        _m._nodeDecl[std::size_t(n)] = d;
        count(d, useOf(n));
    }

    // A statement kept by its tokens alone (Using): each identifier in it counts as a read of
    // what it names, so that nothing used there looks unused.
    void readTokens(NodeId n) {
        for (int i = _tree.firstToken(n); i <= _tree.lastToken(n); ++i) {
            if (_lexer.KindOf(i) != TokenKind::Id) continue;
            const uint32_t hash = foldKeyOf(tokenText(i));
            count(lookup(_keys.find(_key, hash)), Use::Read);
        }
    }

    Model& _m;
    const SyntaxTree& _tree;
    const TLexer& _lexer;
    // The declarations found by scope (not type members) that are still in scope, per key id
    // a list from the newest down: _head by key, Link::below by declaration.
    KeyTable _keys;
    std::vector<int> _head;
    std::vector<Link> _links;   // per declaration
    std::string_view _key;      // the key of the identifier being resolved, in _keyRoom
    std::string_view _keyText;  // its text, when _key is not folded yet (_keyFolded false)
    bool _keyFolded = true;
    IdCache _ids;
    // The records of the scanner's first block of tokens and the text they point into.
    const PackedToken* _firstRecords = nullptr;
    uint32_t _firstCount = 0;
    const char* _buffer = nullptr;
    uint32_t _stamp = 0;  // this Builder's mark in _ids
    std::vector<char> _keyRoom;
    mutable std::string _keyString;  // _key as a string, for the tables of the module's files
    MemberTable _members;            // the members of the file's types
    std::vector<int> _typeScopes;    // per type, its scope
    std::size_t _nextType = 0;       // the walk: the first type whose TypeDecl it has not reached
    std::vector<int> _made;          // the declarations of open function and block scopes, in order
    std::vector<ScopeState> _scopeState;
    std::vector<int> _scopeStack;
    std::vector<int> _openTypes;  // the types whose scopes are open, innermost last
    std::vector<Frame> _frames;   // the open ones: [0, _open)
    std::size_t _open = 0;
    Frame& top() { return _frames[_open - 1]; }
    // The nodes of each of Model::kIndexed, as the walk meets them.
    std::array<std::vector<NodeId>, Model::kIndexed.size()> _byKind;
    int _typeRefDepth = 0;
    int _functionDepth = 0;
};

Model::Model(const TLexer& lexer, const SyntaxTree& tree, std::shared_ptr<const ModuleFacts> module)
    : _lexer(lexer), _tree(tree), _module(std::move(module)) {
    Builder(*this).run();
}

Model::Model(const TLexer& lexer, const SyntaxTree& tree, DeclarationsOnly)
    : _lexer(lexer), _tree(tree) {
    Builder(*this).run(false);
}

int Model::indexOf(NodeKind kind) {
    // A table by kind, made once: the walk asks for every node.
    static constexpr std::array<int8_t, std::size_t(NodeKind::Count_) + 1> table = [] {
        std::array<int8_t, std::size_t(NodeKind::Count_) + 1> places{};
        places.fill(-1);
        for (std::size_t i = 0; i < kIndexed.size(); ++i)
            places[std::size_t(kIndexed[i])] = int8_t(i);
        return places;
    }();
    return std::size_t(kind) < table.size() ? table[std::size_t(kind)] : -1;
}

std::span<const NodeId> Model::nodes(NodeKind kind) const {
    const int indexed = indexOf(kind);
    if (indexed < 0) return {};
    const std::size_t k = std::size_t(indexed);
    return {_indexed.data() + _indexedAt[k], _indexedAt[k + 1] - _indexedAt[k]};
}

int Model::resolved(NodeId node) const {
    if (node < 0 || std::size_t(node) >= _nodeDecl.size()) return -1;
    const NodeKind kind = _tree.kind(node);
    if (kind != NodeKind::Ident && kind != NodeKind::Member) return -1;
    const int d = _nodeDecl[std::size_t(node)];
    return d > kDeferred ? d : resolveDeferred(node, kDeferred - d - 1);
}

int Model::resolveDeferred(NodeId ident, int type) const {
    // What the walk's lookup gives for a name no declaration of the file has: a member along
    // the Extends chain of `type` that leaves the file, then the module's other files.
    const std::string key = keyOf(ident);
    if (type >= 0) {
        const MemberLookup member = chase(
            type, key, [](int) { return -1; }, false, false);
        if (member.found || !member.complete) return kExternal;
    }
    if (_module && (_module->declares(key) || _module->assigns(key))) return kExternal;
    return -1;
}

int Model::declarationAt(NodeId node) const {
    if (node < 0 || std::size_t(node) >= _nodeDecl.size()) return -1;
    const NodeKind kind = _tree.kind(node);
    if (kind == NodeKind::Ident || kind == NodeKind::Member) return -1;
    return _nodeDecl[std::size_t(node)];
}

int Model::enclosingType(int scope) const {
    for (; scope >= 0; scope = _scopes[std::size_t(scope)].parent)
        if (_scopes[std::size_t(scope)].kind == ScopeKind::Type)
            return _scopes[std::size_t(scope)].type;
    return -1;
}

int Model::enclosingFunction(int scope) const {
    for (; scope >= 0; scope = _scopes[std::size_t(scope)].parent) {
        const ScopeKind kind = _scopes[std::size_t(scope)].kind;
        if (kind == ScopeKind::Function || kind == ScopeKind::Program) return scope;
    }
    return 1;
}

int Model::typeNamed(std::string_view key) const {
    const auto found = _typeByKey.find(std::string(key));
    return found == _typeByKey.end() ? -1 : found->second;
}

MemberLookup Model::findMember(int type, std::string_view key, bool inherited, bool imports) const {
    return chase(
        type, key, [this, key](int in) { return memberOf(in, key); }, inherited, imports);
}

template <class MemberOf>
MemberLookup Model::chase(int type, std::string_view k, const MemberOf& memberIn, bool inherited,
                          bool imports) const {
    MemberLookup result;
    const std::string* base = nullptr;
    for (int step = 0; step < kMaxChain; ++step) {
        if (type >= 0) {
            const int member = inherited && step == 0 ? -1 : memberIn(type);
            if (member >= 0) {
                result.declaration = member;
                result.found = true;
                result.kind = _declarations[std::size_t(member)].kind;
                return result;
            }
            base = &_types[std::size_t(type)].baseKey;
            if (base->empty()) return result;
            type = _baseIndex[std::size_t(type)];
        } else {
            if (!base || base->empty()) return result;
            const auto local = _typeByKey.find(*base);
            type = local == _typeByKey.end() ? -1 : local->second;
        }
        if (type >= 0) continue;
        // A base from the module's other files: its members, then its own base.
        const TypeFacts* facts = _module ? _module->type(*base, imports) : nullptr;
        if (!facts) {
            result.complete = false;
            return result;
        }
        if (const DeclKind* member = facts->members.find(k)) {
            result.found = true;
            result.kind = *member;
            return result;
        }
        base = &facts->baseKey;
    }
    result.complete = false;
    return result;
}

int Model::memberOf(int type, std::string_view key) const {
    // Most types have few members, which a scan finds faster than a table that would cost more
    // memory than they do; a type with many gets a table on first use.
    const auto [first, last] = _memberDecls[std::size_t(type)];
    if (last - first <= kScannedMembers) {
        if (key.empty()) return -1;
        for (int d = first; d < last; ++d) {
            // Most members differ from the key in length or first letter.
            const std::string_view member = _declarations[std::size_t(d)].key;
            if (member.size() == key.size() && member[0] == key[0] && member == key) return d;
        }
        return -1;
    }
    auto& table = _memberTables[type];
    if (table.empty())
        for (int d = last - 1; d >= first; --d)
            table[_declarations[std::size_t(d)].key] = d;
    const auto found = table.find(key);
    return found == table.end() ? -1 : found->second;
}

std::string Model::typeOf(const Declaration& declaration) const {
    const NodeId typeRef =
        declaration.kind == DeclKind::Implicit || declaration.kind == DeclKind::Type
            ? syntax::kNoNode
            : TypeRefOf(_tree, declaration.node, declaration.name);
    if (typeRef == syntax::kNoNode)
        return _mode == FileMode::SuperStrict && declaration.kind != DeclKind::Implicit
                   ? std::string()
                   : std::string("Int");
    std::string text;
    for (int i = _tree.firstToken(typeRef); i <= _tree.lastToken(typeRef); ++i) {
        const TokenRef token = _lexer.GetToken(i);
        if (!token) break;
        if (token->kind == TokenKind::Colon && text.empty()) continue;
        const std::string_view word = token->ToString();
        if (text.empty() && word.size() == 1 && !SigilType(word[0]).empty()) {
            text = SigilType(word[0]);
            continue;
        }
        const bool joins = word == "[" || word == "]" || word == "," || word == "." ||
                           word == "<" || word == ">" || (!text.empty() && text.back() == '.');
        if (!text.empty() && !joins && text.back() != '[' && text.back() != '<') text += ' ';
        text += word;
    }
    return text;
}

std::string Model::keyOf(NodeId node) const {
    const TokenRef token = _lexer.GetToken(_tree.firstToken(node));
    return token ? NameKey(token->ToString()) : std::string();
}

std::string_view Model::textOf(NodeId node) const {
    const TokenRef first = _lexer.GetToken(_tree.firstToken(node));
    const TokenRef last = _lexer.GetToken(_tree.lastToken(node));
    if (!first || !last || !first->_from() || !last->_to() || last->_to() < first->_from())
        return {};
    return std::string_view(first->_from(), std::size_t(last->_to() - first->_from()));
}

FileFacts Model::facts(const std::unordered_set<std::string>& throwing) const {
    FileFacts facts;
    for (const std::string& key : throwing)
        facts.throwing.insert(key);
    for (const Declaration& d : _declarations) {
        if (d.scope == 0) facts.declared.insert(d.key, d.kind);
        if (d.kind == DeclKind::Implicit) facts.assigned.insert(d.key);
    }
    for (std::size_t t = 0; t < _types.size(); ++t) {
        TypeFacts type = _types[t];
        for (int d = _memberDecls[t].first; d < _memberDecls[t].second; ++d)
            type.members.insert(_declarations[std::size_t(d)].key,
                                _declarations[std::size_t(d)].kind);
        facts.types.insert(_types[t].key, std::move(type));
    }
    return facts;
}

}  // namespace semantic
