// What the other files of a file's module declare. A file and the files it Includes are one
// module scope: their functions, globals, constants and types are visible to each other. The files
// it Imports by path add their types (and those they Import in turn), so that a base type declared
// there joins the Extends chain. Each file's facts are made from that file alone, so they are the
// same whoever asks first; a FactsSource (the run's cache) hands them out.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "syntax/syntax_tree.h"

class TLexer;

namespace semantic {

enum class DeclKind : uint8_t {
    Local,  // `Local`, a `For Local` counter or a Catch variable
    Global,
    Const,
    Field,
    Parameter,
    Function,  // a function, or a method (tree op TokenKind::MethodKw)
    Type,
    Implicit,  // outside Strict: a name first met as the target of an assignment
};

// A set of keys held in one buffer: the keys one after the other, and a table of where each
// lies, so that the thousands of names a file uses cost no allocation each. Each key has a
// number, from 0 in the order added.
class KeySet {
  public:
    static constexpr std::size_t npos = std::size_t(-1);
    // Adds `key` (whose HashKey is `hash`); false when it is in already.
    bool insert(std::string_view key, uint32_t hash);
    bool insert(std::string_view key);
    std::size_t count(std::string_view key) const { return find(key) == npos ? 0 : 1; }
    // The number of `key`, or npos.
    std::size_t find(std::string_view key) const;
    std::string_view key(std::size_t number) const;
    std::size_t size() const { return _keys.size(); }
    bool empty() const { return _keys.empty(); }
    // The same keys, in whatever order they came.
    bool operator==(const KeySet& other) const;

  private:
    struct Slot {
        uint32_t hash = 0;
        uint32_t number = 0;  // the key's number + 1; 0 for an empty slot
    };
    // The slot of `key`, or the empty one where it would go.
    std::size_t place(std::string_view key, uint32_t hash) const;
    std::string _text;
    std::vector<std::pair<uint32_t, uint32_t>> _keys;  // per number: start in _text, length
    std::vector<Slot> _slots;
};

// Keys each with a value (the first one given stays), kept as KeySet keeps them.
template <class Value>
class KeyMap {
  public:
    // Adds `key` with `value`; false (and `value` not taken) when it is in already.
    bool insert(std::string_view key, Value value) {
        if (!_keys.insert(key)) return false;
        _values.push_back(std::move(value));
        return true;
    }
    // The value of `key`, or null.
    const Value* find(std::string_view key) const {
        const std::size_t number = _keys.find(key);
        return number == KeySet::npos ? nullptr : &_values[number];
    }
    std::size_t count(std::string_view key) const { return _keys.count(key); }
    // The values, in the order their keys came.
    const std::vector<Value>& values() const { return _values; }
    std::size_t size() const { return _values.size(); }
    bool empty() const { return _values.empty(); }
    // The same keys with the same values, in whatever order they came.
    bool operator==(const KeyMap& other) const {
        if (size() != other.size()) return false;
        for (std::size_t i = 0; i < _values.size(); ++i) {
            const Value* value = other.find(_keys.key(i));
            if (!value || !(*value == _values[i])) return false;
        }
        return true;
    }

  private:
    KeySet _keys;
    std::vector<Value> _values;  // by the keys' numbers
};

// A type of the file or of a file the module includes, as far as lookups need it.
struct TypeFacts {
    std::string key;
    std::string baseKey;       // "" when it extends nothing (Object)
    KeyMap<DeclKind> members;  // fields, methods, constants, globals (filled in facts() only)
    bool operator==(const TypeFacts&) const = default;
};

// What one file declares, as far as the lookups of the files that include or import it need.
// The identifiers written in it are not among them: few lookups ask for those, so a FactsSource
// gives them on their own (usesOf).
struct FileFacts {
    // File-level names (functions, globals, constants, types) with their kinds.
    KeyMap<DeclKind> declared;
    KeySet assigned;  // names assigned without a declaration
    KeySet throwing;  // functions whose every path throws
    KeyMap<TypeFacts> types;
    // The real paths of the files it Includes and of the BlitzMax files it Imports by path, and
    // whether it Imports anything else that declares names (a module: `Import brl.blitz`).
    std::vector<std::string> includes;
    std::vector<std::string> imports;
    bool importsModules = false;
    bool operator==(const FileFacts&) const = default;
};

// The Include and Import lines of a file as written (strings unquoted): what FileFacts' paths
// are resolved from. Only Imports of `.bmx` files count as file imports; those of C sources,
// headers and linker options declare nothing BlitzMax sees.
struct FileReferences {
    std::vector<std::string> includes;
    std::vector<std::string> imports;
    bool importsModules = false;
};
FileReferences ReferencesOf(const TLexer& lexer, const syntax::SyntaxTree& tree);

// What a file's text tells of it without a scan or a parse: every path an Include or Import
// word of it may name, and every name that follows a `Type`, `Struct` or `Interface` word. Both
// hold at least what the parse finds, since a word in any place counts (comments and strings
// too), so a type that no outline of an import closure names is declared by none of its files.
struct FileOutline {
    // Included files and imported `.bmx` files, as written (the source resolves them).
    std::vector<std::string> references;
    std::unordered_set<std::string> typeNames;
};
// None when the text continues a line (`..`) after such a word: what follows is not known.
std::optional<FileOutline> OutlineOf(std::string_view text);

// Hands `named` the paths that the `Include "…"` and `Import "…"` words of `text` name, as
// written, read from the words alone: one in a comment or a string counts too. False when such
// a word continues onto the next line (`..`), so that what it names is not known.
bool ReferencesWritten(std::string_view text,
                       const std::function<void(std::string_view written)>& named);

// Calls `atWord(start, end)` with the bounds of each word of `text` that holds a `c` or a `p`
// (in any case), in order, and stops when it returns false; true when it ran to the end.
// Include, Import, Type, Struct and Interface all hold one, and such bytes are a few in a
// hundred: the rest of the text is passed over by memchr, not read.
bool ForEachWordWithCOrP(std::string_view text,
                         const std::function<bool(std::size_t start, std::size_t end)>& atWord);

// Where the facts of other files come from: those of the file at a real path, or null when it
// cannot be read or does not scan and parse (what it declares is then unknown). Called from
// several threads at once.
class FactsSource {
  public:
    virtual ~FactsSource() = default;
    virtual std::shared_ptr<const FileFacts> factsOf(const std::string& path) = 0;
    // Those facts without the functions that throw (what an importer's lookup of a
    // base type needs), which cost less to make.
    virtual std::shared_ptr<const FileFacts> typesOf(const std::string& path) = 0;
    // The outline of the file, its references resolved to real paths (empty when it cannot be
    // read or scanned, as it then declares nothing); null when not known, and then it may
    // declare anything.
    virtual std::shared_ptr<const FileOutline> outlineOf(const std::string&) { return nullptr; }
    // Every identifier written in the file, as keys; null when it cannot be read or scanned
    // (then it may use any name).
    virtual std::shared_ptr<const KeySet> usesOf(const std::string&) { return nullptr; }
};

// What the rest of one file's module declares: the files it Includes (and they Include), read at
// once, and the files it Imports by path, read when a type is looked for that the Includes do not
// declare. Used by one thread (the one inspecting the file).
class ModuleFacts {
  public:
    // Knows of nothing beyond the file: every lookup misses.
    ModuleFacts() = default;
    // The module of the file at real path `path`, whose own Includes and Imports resolved to
    // `own`'s paths. A file included twice, or by a cycle, is read once; the file itself is
    // never among its other files.
    ModuleFacts(FactsSource& source, const std::string& path, const FileFacts& own);

    // The facts of the included files, in the order found.
    const std::vector<std::shared_ptr<const FileFacts>>& files() const { return _files; }
    // Whether every included file was read (none missing, unreadable or unparsable).
    bool includesRead() const { return _includesRead; }

    bool declares(const std::string& key) const;
    bool assigns(const std::string& key) const;
    bool uses(const std::string& key) const;
    bool throws(const std::string& key) const;
    // A type of the included files, else (with `imports`) of the imported ones; null when none
    // declares it.
    const TypeFacts* type(const std::string& key, bool imports = true) const;

  private:
    FactsSource* _source = nullptr;
    std::vector<std::shared_ptr<const FileFacts>> _files;
    std::vector<std::string> _paths;  // the real path of each of _files
    // Whether an imported file not read yet may declare type `key`.
    bool mayImport(const std::string& key) const;

    bool _includesRead = true;
    std::unordered_set<std::string> _seen;  // the paths of the file and its included files
    std::vector<std::string> _imports;      // what they import by path
    // The imported files read so far (with what they include and import), in the order met,
    // and those still to read.
    mutable bool _importsStarted = false;
    mutable std::unordered_set<std::string> _importSeen;
    mutable std::deque<std::pair<std::string, bool>> _importPending;  // (path, included)
    mutable std::vector<std::shared_ptr<const FileFacts>> _imported;
    // The outlines of the files the imports may reach, read so far, and those still to read;
    // `_outlinesKnown` is false once one of them was not known.
    mutable bool _outlinesStarted = false;
    mutable bool _outlinesKnown = true;
    mutable std::unordered_set<std::string> _outlineSeen;
    mutable std::deque<std::string> _outlinePending;
    mutable std::vector<std::shared_ptr<const FileOutline>> _outlines;
};

}  // namespace semantic
