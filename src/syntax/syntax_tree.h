// The syntax tree of one BlitzMax file: what the parser makes of the lexer's tokens.
//
// How to walk it. A tree is a flat array of nodes in preorder; a node is a NodeId (its index).
// The root (0) is a File node with one child, the Block of the file's top-level statements. Every
// node has a kind, a range of tokens (token indexes into the lexer that the tree was made from,
// both ends inclusive), an operator (`op`, for expressions and assignments) and flags. The tree
// owns no text: ask the lexer for the tokens of a node (`tree.firstToken(n)`, `lexer.GetToken(i)`).
//
//     for (NodeId child : tree.children(node)) ...      // the direct children, in source order
//     tree.forEach(node, [&](NodeId n, int depth) {})   // a node and every node below it
//
// A block's statements are the children of its Block node. The child layout of each kind is
// described at NodeKind below; optional children are told apart by their kinds (a Name, a
// TypeRef, a Block are never expressions), so `childOfKind` finds them.
//
// Conditional compilation lines (`?Win32`, a bare `?`) are Conditional nodes in the statement
// list where they stand; they are markers, not statements, and a region may begin in one block
// and end in another. Every marker is also listed, in order, by `conditionals()`. Normally every
// region is read; only a file that does not parse so (two headers for one body under `?Win32`
// and `?Not Win32`) is read as one target sees it, and the regions left out have no nodes.
// The tree of a file with syntax errors holds what could be read, with Error nodes for the
// tokens skipped.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

class TLexer;

namespace syntax {

using NodeId = int32_t;
constexpr NodeId kNoNode = -1;

// Children listed as "name" are Name nodes, "type" TypeRef nodes, "expr" any expression kind,
// "[x]" an optional child.
enum class NodeKind : uint8_t {
    // ---- structure
    File,         // Block (the file's statements)
    Block,        // statements... (the body of every compound statement and declaration)
    Conditional,  // a `?expr` line (flag kConditionalEnd for a bare `?`); no children
    Error,        // tokens the parser skipped after a syntax error; no children
    Name,         // a declared or referenced name: one identifier, a keyword used as a name, or a
                  // dotted module path (brl.max2d); no children
    TypeRef,      // a type after `:` or a sigil (`%`, `#`, `!`, `$`, `@`, `@@`), or the type of a
                  // cast or `New`: tokens only, with children for generic arguments (type...),
                  // a function pointer's ParameterList, and array dimensions (expr...)
    Metadata,     // `{key=value ...}`; no children

    // ---- declarations
    Strict,      // Strict or SuperStrict (op: the keyword's token kind)
    Framework,   // name
    Import,      // name, or a string Literal
    Include,     // string Literal
    Incbin,      // string Literal
    Module,      // name
    ModuleInfo,  // string Literal
    Visibility,  // Private, Public or Protected (flags kPrivate / kPublic / kProtected)
    Alias,       // name, expr...
    TypeDecl,    // name, [TypeParameters], [Extends], [Implements], [Metadata], Block (members);
                 // flags: kStruct / kInterface, kAbstract, kFinal
    TypeParameters,  // name... (`<T, U>`)
    Extends,         // type
    Implements,      // type...
    EnumDecl,        // name, [type], [Metadata], Block of EnumMember; flags kFlags
    EnumMember,      // name, [expr]
    FunctionDecl,    // name, [TypeParameters], [type (return)], ParameterList, [Metadata],
                     // [Literal (extern `="c name"`)], [Block (body; none for Abstract and extern
    // prototypes)]; op: TokenKind::FunctionKw or TokenKind::MethodKw; flags kAbstract, kFinal,
    // kOverride, kNoDebug, kInline, kExport, kOperator, kDefault
    ParameterList,  // Parameter...
    Parameter,      // name, [type], [expr (default)]; flags kVar
    VarDecl,        // Variable... ; flags: one of kLocal, kGlobal, kField, kConst (kStorageMask),
                    // kReadOnly, kThreaded, kStatic
    Variable,       // name, [type], [Metadata], [expr (initial value) or a TypeRef of array
                    // dimensions (`Local a:Int[10]`: TypeRef `:Int`, then TypeRef `[10]`)]
    Extern,         // [string Literal (calling convention)], Block
    Label,          // `#name` (a label for Goto, loops and data); name

    // ---- statements
    ExprStmt,     // expr (a call, with or without brackets)
    Assign,       // expr (target), expr (value); op: Op::Assign or a compound Op (AddAssign...)
    If,           // expr (condition), Block (then), ElseIf..., [Else]; flags kSingleLine
    ElseIf,       // expr, Block (`ElseIf` or `Else If`)
    Else,         // Block
    For,          // Variable (flag kForLocal: `For Local i = ...`) or expr (the counter), expr
                  // (from, or the collection after EachIn), [expr (to / until)], [Step], Block;
                  // op: TokenKind::ToKw, TokenKind::UntilKw or TokenKind::EachInKw
    Step,         // expr
    While,        // expr, Block
    Repeat,       // Block, [expr (Until)]; op: TokenKind::UntilKw or TokenKind::ForeverKw
    Select,       // expr (subject), Case..., [Default]
    Case,         // expr..., Block
    Default,      // Block
    Try,          // Block, Catch..., [Finally]
    Catch,        // Variable, Block
    Finally,      // Block
    Return,       // [expr]
    Exit,         // [name (loop label)]
    Continue,     // [name (loop label)]
    Throw,        // expr
    Goto,         // name
    End,          // `End` (ends the program); no children
    Release,      // expr
    Delete,       // expr
    Assert,       // expr, [expr (message)]
    DefData,      // expr...
    ReadData,     // expr...
    RestoreData,  // name
    Native,       // another statement the tree keeps by its tokens only (Using); no children

    // ---- expressions
    Ident,        // an identifier as a value; [type] when a sigil or `:Type` follows it
    Member,       // expr (object), name; flag kLeadingDot for `.x` (no object: name only)
    Call,         // expr (callee), expr... (arguments; an omitted one is an Empty node);
                  // flag kNoBrackets for a call statement without brackets
    Index,        // expr (base), expr... (indices)
    Slice,        // expr (base), [expr (from)], [expr (to)]; flags kSliceFrom, kSliceTo
    Unary,        // expr; op: Op::Not, Op::Negate, Op::Plus, Op::BitNot, Op::Abs, Op::Sgn or
                  // Op::FromEnd (`^2` in a range)
    Binary,       // expr, expr; op: the operator
    Paren,        // expr (a bracketed expression)
    Literal,      // a number, string, True, False, Null or Pi (op: the token kind); [type] for a
                  // suffix (`5!`, `-2147483648:Long`)
    Self,         // no children
    Super,        // no children
    New,          // [type], expr... (constructor arguments or array dimensions);
                  // flag kNewArray for `New Int[10]`
    Cast,         // type, expr; flag kBracketed for `Int(x)`, none for `Byte Ptr Varptr x`
    VarPtr,       // expr
    Intrinsic,    // [type], expr...: SizeOf, Len, Asc, Chr, StackAlloc, FieldOffset (op:
                  // Op::SizeOf...)
    ArrayLit,     // expr... (`[1, 2]`)
    TypeExpr,     // type (a generic type used as a value: `TList<Int>.Create()`)
    Empty,        // an omitted argument (`f(1,,2)`); no children
    FunctionLit,  // a function written inside an expression: name?, [type], ParameterList, Block
    Range,        // [expr (from)], [expr (to)] (`1..4`, `..^2`, `(..)`); flags kSliceFrom, kSliceTo

    Count_,
};

// Operators of Unary, Binary, Assign and Intrinsic nodes.
enum class Op : uint8_t {
    None,
    // unary
    Not,
    Negate,
    Plus,
    BitNot,
    // binary, tightest first
    Pow,
    Mul,
    Div,
    Mod,
    Shl,
    Shr,
    Sar,
    Add,
    Sub,
    BitAnd,
    BitXor,
    BitOr,
    Eq,
    Ne,
    Lt,
    Le,
    Gt,
    Ge,
    And,
    Or,
    // assignment
    Assign,
    AddAssign,
    SubAssign,
    MulAssign,
    DivAssign,
    ModAssign,
    PowAssign,
    AndAssign,
    OrAssign,
    XorAssign,
    ShlAssign,
    ShrAssign,
    SarAssign,
    // intrinsics
    SizeOf,
    Len,
    Asc,
    Chr,
    StackAlloc,
    FieldOffset,
    // the unary operators of legacy BlitzMax
    Abs,
    Sgn,
    // `^n` in a range: n from the end
    FromEnd,
};

// Node flags; each kind uses the ones its comment names.
namespace flag {
constexpr uint16_t kSingleLine = 1 << 0;      // If
constexpr uint16_t kConditionalEnd = 1 << 0;  // Conditional: a bare `?`
constexpr uint16_t kNoBrackets = 1 << 0;      // Call
constexpr uint16_t kLeadingDot = 1 << 0;      // Member
constexpr uint16_t kBracketed = 1 << 0;       // Cast
constexpr uint16_t kNewArray = 1 << 0;        // New
constexpr uint16_t kForLocal = 1 << 0;        // For
constexpr uint16_t kVar = 1 << 0;             // Parameter
constexpr uint16_t kFlags = 1 << 0;           // EnumDecl
constexpr uint16_t kSliceFrom = 1 << 0;       // Slice
constexpr uint16_t kSliceTo = 1 << 1;         // Slice
// VarDecl storage (a value under kStorageMask), then its other marks.
constexpr uint16_t kLocal = 1, kGlobal = 2, kField = 3, kConst = 4, kStorageMask = 7;
constexpr uint16_t kReadOnly = 1 << 3, kThreaded = 1 << 4, kStatic = 1 << 5;
// Visibility
constexpr uint16_t kPrivate = 1, kPublic = 2, kProtected = 3;
// FunctionDecl, and TypeDecl (kAbstract, kFinal, kStruct, kInterface); a node keeps 8 bits.
constexpr uint16_t kAbstract = 1 << 0, kFinal = 1 << 1, kOverride = 1 << 2, kNoDebug = 1 << 3;
constexpr uint16_t kInline = 1 << 4, kExport = 1 << 5, kOperator = 1 << 6, kDefault = 1 << 7;
constexpr uint16_t kStruct = 1 << 2, kInterface = 1 << 3;
}  // namespace flag

// The name a printed tree gives a kind or an operator ("FunctionDecl", "AddAssign").
std::string_view KindName(NodeKind kind);
std::string_view OpName(Op op);

// One syntax error: the message and the token where the parse went wrong.
struct SyntaxError {
    int token = 0;  // a token index; the EOF token for "found end of file"
    int line = 0;
    int column = 0;
    std::string message;
};

class SyntaxTree {
  public:
    // A node as the parser makes it, before the tree packs it: nodes are made in preorder (a
    // node's slot is taken when it opens, or made in front of its first child when it turns out
    // to hold what was read), `size` the nodes of its subtree, itself included, and its tokens
    // from `first` to `last` (last < first for a node of no tokens). Its operator and flags are
    // kept as the packed node keeps them: MakeNode.
    struct Node {
        NodeKind kind;
        uint8_t code;   // the op for the kinds that keep one, the flags for the others
        uint8_t other;  // the other of the two (0 for most)
        uint8_t spare;  // set for a Conditional, which the tree lists
        int32_t first;
        int32_t last;
        int32_t size;
    };
    static Node MakeNode(NodeKind k, int op, int flags, int first, int last, int size) {
        Node node;
        SetNode(node, k, op, flags, first, last, size);
        return node;
    }
    // The same in place: the first four bytes in one store.
    static void SetNode(Node& node, NodeKind k, int op, int flags, int first, int last, int size) {
        const bool keepsOp = KeepsOp(k);
        const uint32_t code = uint8_t(keepsOp ? op : flags), other = uint8_t(keepsOp ? flags : op);
        const uint32_t head =
            uint32_t(k) | code << 8 | other << 16 | uint32_t(k == NodeKind::Conditional) << 24;
        static_assert(std::endian::native == std::endian::little);
        std::memcpy(static_cast<void*>(&node), &head, 4);
        node.first = first;
        node.last = last;
        node.size = size;
    }
    static_assert(sizeof(Node) == 16);
    static constexpr uint8_t kLongSpan = 0xFF;

    // Iterates the direct children of a node.
    class ChildRange {
      public:
        class iterator {
          public:
            NodeId operator*() const { return _at; }
            iterator& operator++() {
                _at = _tree->subtreeEnd(_at);
                return *this;
            }
            bool operator==(const iterator& other) const { return _at == other._at; }

          private:
            friend class ChildRange;
            iterator(const SyntaxTree* tree, NodeId at) : _tree(tree), _at(at) {}
            const SyntaxTree* _tree;
            NodeId _at;
        };
        iterator begin() const { return {_tree, _first}; }
        iterator end() const { return {_tree, _end}; }
        bool empty() const { return _first == _end; }

      private:
        friend class SyntaxTree;
        ChildRange(const SyntaxTree* tree, NodeId first, NodeId end)
            : _tree(tree), _first(first), _end(end) {}
        const SyntaxTree* _tree;
        NodeId _first;
        NodeId _end;
    };

    NodeId root() const { return 0; }
    // Nodes in the tree; ids run from 0 to size() - 1 in preorder.
    int size() const { return int(_heads.size()); }
    bool empty() const { return _heads.empty(); }

    NodeKind kind(NodeId n) const { return NodeKind(uint8_t(_heads[size_t(n)].bits)); }
    Op op(NodeId n) const { return Op(opToken(n)); }
    // The raw operator byte: a token kind for the kinds whose comment says so.
    int opToken(NodeId n) const {
        const uint32_t head = _heads[size_t(n)].bits;
        return KeepsOp(NodeKind(uint8_t(head))) ? uint8_t(head >> 8) : extra(n);
    }
    uint16_t flags(NodeId n) const {
        const uint32_t head = _heads[size_t(n)].bits;
        return KeepsOp(NodeKind(uint8_t(head))) ? extra(n) : uint8_t(head >> 8);
    }
    bool has(NodeId n, uint16_t f) const { return (flags(n) & f) == f; }
    int firstToken(NodeId n) const {
        const uint16_t first = _firsts[size_t(n)].offset;
        return first != kFarFirst ? _firstBases[size_t(n) >> kBaseShift] + first : farFirst(n);
    }
    // The last token, inclusive; firstToken - 1 for a node of no tokens (an Empty argument).
    int lastToken(NodeId n) const {
        const uint8_t span = uint8_t(_heads[size_t(n)].bits >> 16);
        return span != kLongSpan ? firstToken(n) + span - 1 : longLast(n);
    }
    // One past the node's subtree: the next node that is not below it.
    NodeId subtreeEnd(NodeId n) const {
        const uint8_t size = uint8_t(_heads[size_t(n)].bits >> 24);
        return size != kLargeSubtree ? n + size : largeEnd(n);
    }

    ChildRange children(NodeId n) const { return ChildRange(this, n + 1, subtreeEnd(n)); }
    int childCount(NodeId n) const;
    // The index-th child, or kNoNode.
    NodeId child(NodeId n, int index) const;
    // The first child of that kind, or kNoNode.
    NodeId childOfKind(NodeId n, NodeKind kind) const;
    // The first child that is an expression, or kNoNode.
    NodeId firstExpression(NodeId n) const;
    // The last child, or kNoNode.
    NodeId lastChild(NodeId n) const;
    // The parent of every node (kNoNode for the root), made on request in one pass.
    std::vector<NodeId> parents() const;

    // Calls fn(node, depth) for `n` and every node below it, in preorder; depth 0 for `n`.
    template <class Fn>
    void forEach(NodeId n, Fn&& fn) const {
        std::vector<NodeId> open;  // ends of the nodes enclosing the current one
        const NodeId stop = subtreeEnd(n);
        for (NodeId at = n; at < stop; ++at) {
            while (!open.empty() && open.back() <= at)
                open.pop_back();
            fn(at, int(open.size()));
            open.push_back(subtreeEnd(at));
        }
    }

    static bool IsExpression(NodeKind kind) {
        return kind >= NodeKind::Ident && kind < NodeKind::Count_;
    }
    static bool IsStatement(NodeKind kind) {
        return (kind >= NodeKind::ExprStmt && kind <= NodeKind::Native) ||
               kind == NodeKind::VarDecl || kind == NodeKind::Label ||
               kind == NodeKind::FunctionDecl || kind == NodeKind::TypeDecl;
    }
    // Return, Throw, Exit, Continue, End and Goto: statements after which the block goes no
    // further.
    static bool EndsBlock(NodeKind kind) {
        return kind == NodeKind::Return || kind == NodeKind::Throw || kind == NodeKind::Exit ||
               kind == NodeKind::Continue || kind == NodeKind::End || kind == NodeKind::Goto;
    }

    // The text of a Name, Ident or any single-token node: the first token's text (a Name of a
    // dotted path gives the text from its first to its last token).
    std::string_view text(const TLexer& lexer, NodeId n) const;
    // The name of a declaration (TypeDecl, FunctionDecl, Variable, Parameter, EnumDecl,
    // EnumMember, Label...): the text of its Name child, or "".
    std::string_view declaredName(const TLexer& lexer, NodeId n) const;

    const std::vector<SyntaxError>& errors() const { return _errors; }
    // Every Conditional node, in source order.
    const std::vector<NodeId>& conditionals() const { return _conditionals; }
    // The bytes the nodes take (the tree's share of a file's memory).
    size_t byteSize() const;

    // For the parser: packs nodes given in preorder, and lists the Conditional nodes.
    void pack(const Node* nodes, size_t count);
    std::vector<SyntaxError> _errors;
    std::vector<NodeId> _conditionals;

  private:
    // A packed node takes 6 bytes in two arrays: a head of 4 bytes (kind, then one byte for the
    // operator or the flags, whichever the kind uses, the span of its tokens and the subtree's
    // size) and its first token as an offset from the least first token of its run of
    // 2^kBaseShift nodes. The rare value that does not fit (kLongSpan, kLargeSubtree, kFarFirst)
    // lives in a side table, in order of node. Two arrays of whole words, so that pack's loop
    // makes several nodes at once.
    struct Head {
        Head() {}       // left as it is: pack writes every one
        uint32_t bits;  // kind | code << 8 | span << 16 | size << 24
    };
    struct First {
        First() {}  // left as it is: pack writes every one
        uint16_t offset;
    };
    static_assert(sizeof(Head) == 4 && sizeof(First) == 2);
    struct Far {
        NodeId node;
        int32_t value;
    };
    static constexpr int kBaseShift = 6;
    // The largest 16-bit signed value, what a signed saturating narrowing makes of a far offset.
    static constexpr uint16_t kFarFirst = 0x7FFF;
    static constexpr uint8_t kLargeSubtree = 0;

    // Expressions, assignments and a few statements keep an operator and no flags of their own.
    static bool KeepsOp(NodeKind k) { return kKeepsOp[uint8_t(k)]; }
    static constexpr std::array<bool, 256> kKeepsOp = [] {
        std::array<bool, 256> keeps{};
        for (NodeKind k : {NodeKind::Unary, NodeKind::Binary, NodeKind::Assign, NodeKind::Intrinsic,
                           NodeKind::Literal, NodeKind::Repeat, NodeKind::Strict})
            keeps[uint8_t(k)] = true;
        return keeps;
    }();
    static int Find(const std::vector<Far>& table, NodeId n, int absent);
    // The byte a node keeps beside its code (a For's op next to its flags), 0 for most.
    int extra(NodeId n) const;
    int longLast(NodeId n) const;
    int farFirst(NodeId n) const;
    NodeId largeEnd(NodeId n) const;

    std::vector<Head> _heads;
    std::vector<First> _firsts;
    std::vector<int32_t> _firstBases;  // one per run of 2^kBaseShift nodes
    struct LongSpan {
        NodeId node;
        int32_t last;
    };
    std::vector<LongSpan> _longSpans;  // in order of node
    std::vector<Far> _farFirsts;
    std::vector<Far> _largeEnds;
    std::vector<Far> _extras;
};

}  // namespace syntax
