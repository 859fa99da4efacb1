// What a file's names mean: its mode (none, Strict, SuperStrict), its declarations with their
// types, the scopes they live in, and for every identifier the declaration it refers to, looked up
// as the compiler does (letter case ignored, sigils no part of the name, locals before the members
// of the type and its Extends chain, those before the file's own declarations).
//
// The file with the files it includes forms one module: what those files declare comes in
// through ModuleFacts, so that a name declared in an included file resolves, a base type found
// there joins the Extends chain and a function there that always throws ends the block where it
// is called.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "semantic/module_facts.h"
#include "syntax/syntax_tree.h"

class TLexer;

namespace semantic {

enum class FileMode : uint8_t { None, Strict, SuperStrict };

namespace decl {
constexpr uint8_t kPrivate = 1 << 0;   // declared at file level after `Private`
constexpr uint8_t kExtern = 1 << 1;    // inside `Extern ... End Extern`
constexpr uint8_t kForLoop = 1 << 2;   // the counter of `For Local`
constexpr uint8_t kCatch = 1 << 3;     // the variable of a Catch
constexpr uint8_t kMethod = 1 << 4;    // a Function declaration that is a method
constexpr uint8_t kResource = 1 << 5;  // a Local between `Using` and `Do`, closed at the end
constexpr uint8_t kTwin = 1 << 6;      // its name is declared again in its scope (`?` regions)
}  // namespace decl

struct Declaration {
    std::string_view key;  // the name as NameKey files it (in text the Model keeps)
    syntax::NodeId node;   // Variable, Parameter, FunctionDecl or TypeDecl; for Implicit the Ident
    syntax::NodeId name;   // its Name node (for Implicit the Ident)
    int scope;             // the scope it is filed in
    DeclKind kind;
    uint8_t flags = 0;
    // Uses that read the value (everything but the target of a plain `=`), and writes.
    int reads = 0;
    int writes = 0;
    // For a function: its result type (a sigil or `:Type`) was written. Model::typeOf spells
    // out the type of any declaration.
    bool typeWritten = false;
};

enum class ScopeKind : uint8_t { Module, Program, Type, Function, Block };

struct Scope {
    ScopeKind kind;
    int parent;           // -1 for the module
    syntax::NodeId node;  // what opened it (File, TypeDecl, FunctionDecl, FunctionLit, Block...)
    int type = -1;        // for a Type scope, its index in types()
    int function = -1;    // for a Function scope, its declaration (-1 for a function literal)
};

// A member found along a type's Extends chain.
struct MemberLookup {
    int declaration = -1;  // a member declared in this file, or -1
    bool found = false;    // found, in this file or in the facts of the module's other files
    bool complete = true;  // the whole chain was known (no base left unfound)
    DeclKind kind = DeclKind::Local;  // what the member found is (a Field, a Function...)
};

class Model {
  public:
    // Builds the model of the file whose tokens `lexer` holds and whose tree is `tree`; `module`
    // (may be null) holds what the rest of its module declares. Linear in the tree.
    Model(const TLexer& lexer, const syntax::SyntaxTree& tree,
          std::shared_ptr<const ModuleFacts> module = nullptr);

    // Only the first pass: the file-level declarations and the types with their members, no
    // scopes walked and no name resolved. Enough for the facts of a file that another imports.
    struct DeclarationsOnly {};
    Model(const TLexer& lexer, const syntax::SyntaxTree& tree, DeclarationsOnly);

    const TLexer& lexer() const { return _lexer; }
    const syntax::SyntaxTree& tree() const { return _tree; }
    FileMode mode() const { return _mode; }
    const ModuleFacts* module() const { return _module.get(); }

    const std::vector<Declaration>& declarations() const { return _declarations; }
    const std::vector<Scope>& scopes() const { return _scopes; }
    const std::vector<TypeFacts>& types() const { return _types; }

    // The declaration an Ident node (or a `.x` / `Self.x` Member node) refers to: its index,
    // kExternal when the name is declared outside this file (in the module's other files, or as
    // a member inherited from a base type this file cannot see), -1 when it is declared nowhere
    // this file sees (an import, a built-in, a misspelling).
    static constexpr int kExternal = -2;
    int resolved(syntax::NodeId node) const;
    // The declaration made by a declaration node (Variable, Parameter, FunctionDecl, TypeDecl),
    // or -1.
    int declarationAt(syntax::NodeId node) const;
    // The Ident nodes that were read but resolved to nothing, with the scope they stood in.
    struct Unresolved {
        syntax::NodeId ident;
        int scope;
        // The node the Ident is the first child of (the target of an Assign, the callee of a
        // Call, the object of a Member, an ExprStmt's call), or kNoNode where it is a later child.
        syntax::NodeId parent;
    };
    const std::vector<Unresolved>& unresolvedReads() const { return _unresolved; }

    // The type whose scope encloses `scope`, or -1.
    int enclosingType(int scope) const;
    // The innermost Function (or Program) scope at or above `scope`.
    int enclosingFunction(int scope) const;
    // Looks `key` up among the members of type `type` and its Extends chain (with `inherited`,
    // of its bases only). Without `imports`, a base that only an imported file declares is left
    // unfound: the walk that resolves every name reads no imported file, only the rules that ask
    // (so that a run reads imported files only where a rule needs a base from there).
    MemberLookup findMember(int type, std::string_view key, bool inherited = false,
                            bool imports = true) const;
    // The index in types() of the file's type named `key`, or -1.
    int typeNamed(std::string_view key) const;

    // The type of a declaration: as written, a sigil spelt out ("Int", "Float", "String",
    // "TList", "Int Ptr", "Int[]"), "Int" where it is left out outside SuperStrict, "" where
    // it is left out in SuperStrict (a function without a result).
    std::string typeOf(const Declaration& declaration) const;

    // The nodes of one kind, in source order, for the kinds the rules look for: Block, Assign,
    // Binary, If, ElseIf, While, Repeat, Select, Assert, FunctionDecl and FunctionLit (empty for
    // any other kind). A rule walks these instead of the whole tree.
    std::span<const syntax::NodeId> nodes(syntax::NodeKind kind) const;

    // The File, every Block and the statements that can decide whether control goes on
    // (Return, Throw, End, Goto, Continue, Exit, call statements, If, Select, Try and the loops),
    // in preorder: what Flow goes through.
    const std::vector<syntax::NodeId>& flowNodes() const { return _flowNodes; }

    // The key of a Name, Ident or any one-token node.
    std::string keyOf(syntax::NodeId node) const;
    // The source text of a node's tokens, as written (blanks between tokens kept).
    std::string_view textOf(syntax::NodeId node) const;

    // This file's own facts, for the files that include or import it; `throwing` from its Flow.
    FileFacts facts(const std::unordered_set<std::string>& throwing) const;

  private:
    friend class Builder;

    const TLexer& _lexer;
    const syntax::SyntaxTree& _tree;
    std::shared_ptr<const ModuleFacts> _module;
    FileMode _mode = FileMode::None;
    std::vector<Declaration> _declarations;
    std::vector<Scope> _scopes;
    std::vector<TypeFacts> _types;
    std::vector<syntax::NodeId> _typeNodes;  // the TypeDecl of each of _types
    std::unordered_map<std::string, int> _typeByKey;
    std::vector<int> _baseIndex;  // per type, its base's index in _types, or -1
    // Per type, its members declared here: key -> declaration.
    // (the declarations [first, last) of the type, made one after the other).
    std::vector<std::pair<int, int>> _memberDecls;
    // The member of type `type` declared here under `key`, or -1.
    int memberOf(int type, std::string_view key) const;
    // findMember, with `memberIn(type)` giving the member of the key declared in type `type`.
    template <class MemberOf>
    MemberLookup chase(int type, std::string_view key, const MemberOf& memberIn, bool inherited,
                       bool imports) const;
    static constexpr int kScannedMembers = 16;
    // For the types with more members than that, key -> member, made on first use.
    mutable std::unordered_map<int, std::unordered_map<std::string_view, int>> _memberTables;
    // Per node: for a declaration node its declaration, for an Ident or Member node the
    // declaration it resolved to (kExternal: found outside this file), else -1. An Ident of a
    // Strict file whose name nothing of the file declares holds Deferred(the type it stood in,
    // or -1): resolved() looks it up outside the file when asked.
    std::vector<int32_t> _nodeDecl;
    static constexpr int kDeferred = -3;
    static constexpr int Deferred(int type) { return kDeferred - (type + 1); }
    int resolveDeferred(syntax::NodeId ident, int type) const;
    std::vector<Unresolved> _unresolved;
    static constexpr std::array<syntax::NodeKind, 11> kIndexed = {
        syntax::NodeKind::Block,        syntax::NodeKind::Assign,     syntax::NodeKind::Binary,
        syntax::NodeKind::If,           syntax::NodeKind::ElseIf,     syntax::NodeKind::While,
        syntax::NodeKind::Repeat,       syntax::NodeKind::Select,     syntax::NodeKind::Assert,
        syntax::NodeKind::FunctionDecl, syntax::NodeKind::FunctionLit};
    // Per node kind, its place in kIndexed, or -1.
    static int indexOf(syntax::NodeKind kind);
    // The nodes of each indexed kind, one kind after the other: kind k's from _indexedAt[k] up
    // to _indexedAt[k + 1].
    std::vector<syntax::NodeId> _indexed;
    std::array<uint32_t, kIndexed.size() + 1> _indexedAt{};
    std::vector<syntax::NodeId> _flowNodes;
    // The keys of the declarations, one after the other (each Declaration::key views its own).
    std::vector<uint64_t> _keyText;
};

// The type a sigil stands for: Int, Float, Double, String; "" for no sigil.
std::string_view SigilType(char sigil);

}  // namespace semantic
