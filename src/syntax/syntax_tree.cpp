/*
 * Packs the parser's 16-byte nodes into 6 bytes each and answers questions about the packed tree.
 * A value too big for its packed field is replaced by a mark there and goes to a side table, which
 * the accessors search by node id only when they meet the mark. Those binary searches hold because
 * packing appends to each table in ascending node order. Navigation rests on preorder: a node's
 * first child directly follows it, and a child's subtree end is where the next sibling starts.
 * Text is taken from the lexer, so it must be the one whose token indexes the tree holds.
 */
#include "syntax/syntax_tree.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "lexer/t_lexer.h"

namespace syntax {

namespace {
// Indexed by NodeKind, so the order must follow the enum. The assertion below compares only the
// counts; two swapped names would still compile.
constexpr std::string_view kKindNames[] = {
    "File",      "Block",       "Conditional", "Error",       "Name",         "TypeRef",
    "Metadata",  "Strict",      "Framework",   "Import",      "Include",      "Incbin",
    "Module",    "ModuleInfo",  "Visibility",  "Alias",       "TypeDecl",     "TypeParameters",
    "Extends",   "Implements",  "EnumDecl",    "EnumMember",  "FunctionDecl", "ParameterList",
    "Parameter", "VarDecl",     "Variable",    "Extern",      "Label",        "ExprStmt",
    "Assign",    "If",          "ElseIf",      "Else",        "For",          "Step",
    "While",     "Repeat",      "Select",      "Case",        "Default",      "Try",
    "Catch",     "Finally",     "Return",      "Exit",        "Continue",     "Throw",
    "Goto",      "End",         "Release",     "Delete",      "Assert",       "DefData",
    "ReadData",  "RestoreData", "Native",      "Ident",       "Member",       "Call",
    "Index",     "Slice",       "Unary",       "Binary",      "Paren",        "Literal",
    "Self",      "Super",       "New",         "Cast",        "VarPtr",       "Intrinsic",
    "ArrayLit",  "TypeExpr",    "Empty",       "FunctionLit", "Range",
};
static_assert(std::size(kKindNames) == size_t(NodeKind::Count_));

// Indexed by Op in the enum's order; a new operator needs its name at the same position.
constexpr std::string_view kOpNames[] = {
    "None",       "Not",         "Negate",    "Plus",      "BitNot",    "Pow",       "Mul",
    "Div",        "Mod",         "Shl",       "Shr",       "Sar",       "Add",       "Sub",
    "BitAnd",     "BitXor",      "BitOr",     "Eq",        "Ne",        "Lt",        "Le",
    "Gt",         "Ge",          "And",       "Or",        "Assign",    "AddAssign", "SubAssign",
    "MulAssign",  "DivAssign",   "ModAssign", "PowAssign", "AndAssign", "OrAssign",  "XorAssign",
    "ShlAssign",  "ShrAssign",   "SarAssign", "SizeOf",    "Len",       "Asc",       "Chr",
    "StackAlloc", "FieldOffset", "Abs",       "Sgn",       "FromEnd",
};
}  // namespace

std::string_view KindName(NodeKind kind) {
    return size_t(kind) < std::size(kKindNames) ? kKindNames[size_t(kind)] : "?";
}

// The raw byte of a Literal, Repeat or Strict node is a token kind, not an Op, so a name looked up
// for one of those says nothing about the node.
std::string_view OpName(Op op) {
    return size_t(op) < std::size(kOpNames) ? kOpNames[size_t(op)] : "?";
}

// Needs a table sorted by node. `absent` is what the caller wants for a node with no entry.
int SyntaxTree::Find(const std::vector<Far>& table, NodeId n, int absent) {
    const auto at = std::lower_bound(table.begin(), table.end(), n,
                                     [](const Far& f, NodeId id) { return f.node < id; });
    return at != table.end() && at->node == n ? at->value : absent;
}

// Zero is the right answer for a missing entry, because pack records this byte only when it is not
// 0.
int SyntaxTree::extra(NodeId n) const {
    return _extras.empty() ? 0 : Find(_extras, n, 0);
}

// Reached when the span byte is kLongSpan, and pack gives each such node an entry holding its
// absolute last token.
int SyntaxTree::longLast(NodeId n) const {
    const auto at = std::lower_bound(_longSpans.begin(), _longSpans.end(), n,
                                     [](const LongSpan& l, NodeId id) { return l.node < id; });
    return at != _longSpans.end() && at->node == n ? at->last : firstToken(n);
}

// The table holds the absolute token index, so the base of the run is not added.
int SyntaxTree::farFirst(NodeId n) const {
    return Find(_farFirsts, n, 0);
}

// 0 can serve as the mark in the size byte because a subtree counts its own node and so has at
// least 1. The table stores the end id, not the size.
NodeId SyntaxTree::largeEnd(NodeId n) const {
    return Find(_largeEnds, n, n + 1);
}

// Counts capacity, not size, so unused room in the vectors is included. The lists of errors and
// conditionals are left out.
size_t SyntaxTree::byteSize() const {
    return _heads.capacity() * sizeof(Head) + _firsts.capacity() * sizeof(First) +
           _firstBases.capacity() * sizeof(int32_t) + _longSpans.capacity() * sizeof(LongSpan) +
           (_farFirsts.capacity() + _largeEnds.capacity() + _extras.capacity()) * sizeof(Far);
}

// Replaces the nodes of an earlier pack but leaves _errors alone. Nodes are handled in runs of 64,
// each with its own base token; when the count is a multiple of 64, the last base is a spare.
void SyntaxTree::pack(const Node* nodes, size_t count) {
    _heads.resize(count);
    _firsts.resize(count);
    _firstBases.resize((count >> kBaseShift) + 1);
    _longSpans.clear();
    _farFirsts.clear();
    _largeEnds.clear();
    _extras.clear();
    _conditionals.clear();
    constexpr size_t kRun = size_t(1) << kBaseShift;
    for (size_t run = 0; run < count; run += kRun) {
        const Node* const in = nodes + run;
        const size_t length = std::min(count - run, kRun);
        Head* const heads = _heads.data() + run;
        First* const firsts = _firsts.data() + run;
        // Node i of the run as if it fitted, with the marks of the side tables where it does
        // not; then its rare values go to the tables, each filled in order of node.
        const auto rare = [&](size_t i) {
            const Node& node = in[i];
            const NodeId id = NodeId(run + i);
            // The marks are read back from the packed words, so a node's head and offset must be
            // stored before this is called for it.
            if (uint8_t(heads[i].bits >> 16) == kLongSpan) _longSpans.push_back({id, node.last});
            if (firsts[i].offset == kFarFirst) _farFirsts.push_back({id, node.first});
            if (uint8_t(heads[i].bits >> 24) == kLargeSubtree)
                _largeEnds.push_back({id, id + node.size});
            if (node.other != 0) _extras.push_back({id, node.other});
            // The spare byte set by SetNode is what brings a Conditional here even when all its
            // other values fit.
            if (node.kind == NodeKind::Conditional) _conditionals.push_back(id);
        };
        // In preorder a node hardly ever starts before the node ahead of it, so the run's first
        // node has its least first token: the offsets are made from that, and a run where some
        // offset falls below 0 is made again from the least.
        int32_t base = in[0].first;
        // The table lengths before this run, so that a second pass can drop what the first one
        // added.
        const size_t longSpans = _longSpans.size(), farFirsts = _farFirsts.size();
        const size_t largeEnds = _largeEnds.size(), extras = _extras.size();
        const size_t conditionals = _conditionals.size();
        // Runs at most twice. With first tokens 10, 12, 9 the base 10 gives offsets 0, 2, -1; the
        // second pass uses base 9 and gets 1, 3, 0.
        for (;;) {
            int32_t below = 0;  // the offsets or-ed: negative when one is
            size_t i = 0;
#if defined(__SSE2__)
            // Four nodes at a time. Every value but a wrong offset is at least 0, so signed
            // comparisons serve.
            const __m128i first = _mm_set1_epi32(base), one = _mm_set1_epi32(1);
            const __m128i byte = _mm_set1_epi32(0xFF), half = _mm_set1_epi32(0xFFFF);
            // One below each mark, because the comparison is "greater than": a span of 254 fits,
            // while 255 equals kLongSpan and must go to the table.
            const __m128i longest = _mm_set1_epi32(kLongSpan - 1);
            const __m128i farthest = _mm_set1_epi32(kFarFirst - 1);
            __m128i offsets = _mm_setzero_si128();
            for (; i + 4 <= length; i += 4) {
                // Each node's four words (head, first, last, size), turned into four vectors.
                const __m128i* const at = reinterpret_cast<const __m128i*>(in + i);
                const __m128i a = _mm_loadu_si128(at), b = _mm_loadu_si128(at + 1);
                const __m128i c = _mm_loadu_si128(at + 2), d = _mm_loadu_si128(at + 3);
                const __m128i ab0 = _mm_unpacklo_epi32(a, b), cd0 = _mm_unpacklo_epi32(c, d);
                const __m128i ab1 = _mm_unpackhi_epi32(a, b), cd1 = _mm_unpackhi_epi32(c, d);
                const __m128i head = _mm_unpacklo_epi64(ab0, cd0);
                const __m128i firstTok = _mm_unpackhi_epi64(ab0, cd0);
                const __m128i lastTok = _mm_unpacklo_epi64(ab1, cd1);
                const __m128i size = _mm_unpackhi_epi64(ab1, cd1);
                // Tokens 5 to 7 give 3; a node of no tokens has last = first - 1 and gives 0.
                const __m128i span = _mm_add_epi32(_mm_sub_epi32(lastTok, firstTok), one);
                const __m128i offset = _mm_sub_epi32(firstTok, first);
                offsets = _mm_or_si128(offsets, offset);
                const __m128i longSpan = _mm_cmpgt_epi32(span, longest);
                const __m128i large = _mm_cmpgt_epi32(size, byte);
                const __m128i far = _mm_cmpgt_epi32(offset, farthest);
                // other, and spare (a Conditional), are the upper half of the head.
                const __m128i extra = _mm_cmpgt_epi32(head, half);
                // kind, code, span (kLongSpan), size (kLargeSubtree).
                const __m128i spanByte = _mm_and_si128(_mm_or_si128(span, longSpan), byte);
                const __m128i lowHalf =
                    _mm_or_si128(_mm_and_si128(head, half), _mm_slli_epi32(spanByte, 16));
                // Large sizes are cleared to 0 before the shift. Without that, 300 (0x12C) would
                // leave 0x2C in the top byte and read as a subtree of 44 nodes.
                const __m128i packed =
                    _mm_or_si128(lowHalf, _mm_slli_epi32(_mm_andnot_si128(large, size), 24));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(heads + i), packed);
                // The offsets, narrowed with signed saturation: a far one becomes kFarFirst.
                _mm_storel_epi64(reinterpret_cast<__m128i*>(firsts + i),
                                 _mm_packs_epi32(offset, offset));
                const __m128i odd =
                    _mm_or_si128(_mm_or_si128(longSpan, large), _mm_or_si128(far, extra));
                // One bit for each node with a rare value, taken lowest first to keep the tables
                // in node order: marks 1010 in binary handle node i + 1, then i + 3.
                for (int marks = _mm_movemask_ps(_mm_castsi128_ps(odd)); marks != 0;
                     marks &= marks - 1)
                    rare(i + size_t(std::countr_zero(unsigned(marks))));
            }
            // Or-ing keeps the sign bit of any negative offset; -1 carries that result into the
            // loop below.
            below = _mm_movemask_ps(_mm_castsi128_ps(offsets)) != 0 ? -1 : 0;
#endif
            // Takes the last nodes of a run that do not fill a group of four, or the whole run
            // without SSE2. It must pack exactly as the vector code does.
            for (; i < length; ++i) {
                const Node& node = in[i];
                // kind and code, then other and spare (set for a Conditional), as one word.
                uint32_t head;
                std::memcpy(&head, &node, 4);
                const int32_t span = node.last - node.first + 1;
                const int32_t offset = node.first - base;
                below |= offset;
                const int32_t size = node.size;
                const uint32_t spanByte = uint32_t(span < kLongSpan ? span : kLongSpan);
                // 255 still fits here, unlike in the span byte, because the mark for a large
                // subtree is 0.
                const uint32_t sizeByte = uint32_t(size <= 0xFF ? size : kLargeSubtree);
                heads[i].bits = (head & 0xFFFF) | spanByte << 16 | sizeByte << 24;
                firsts[i].offset = uint16_t(offset < kFarFirst ? offset : kFarFirst);
                if (span >= kLongSpan || size > 0xFF || offset >= kFarFirst || head >> 16 != 0)
                    rare(i);
            }
            if (below >= 0) break;
            // Without this cut the second pass would enter the same nodes twice, and
            // conditionals() would list its markers twice.
            _longSpans.resize(longSpans);
            _farFirsts.resize(farFirsts);
            _largeEnds.resize(largeEnds);
            _extras.resize(extras);
            _conditionals.resize(conditionals);
            for (size_t k = 0; k < length; ++k)
                base = std::min(base, in[k].first);
        }
        _firstBases[run >> kBaseShift] = base;
    }
    // The tables grew by push_back and are not added to after this, so their spare room is given
    // back.
    for (std::vector<Far>* table : {&_farFirsts, &_largeEnds, &_extras})
        table->shrink_to_fit();
    _longSpans.shrink_to_fit();
}

// Steps from sibling to sibling, so the cost grows with the number of children, not with the size
// of the subtree.
int SyntaxTree::childCount(NodeId n) const {
    int count = 0;
    for (NodeId c : children(n)) {
        (void)c;
        ++count;
    }
    return count;
}

// Walks from the first child on each call; to visit all children, iterate children() instead of
// counting an index up. An index past the last child gives kNoNode.
NodeId SyntaxTree::child(NodeId n, int index) const {
    for (NodeId c : children(n))
        if (index-- == 0) return c;
    return kNoNode;
}

// Looks at direct children only and takes the first match: for `Local a:Int[10]` the TypeRef found
// is `:Int`, not `[10]`.
NodeId SyntaxTree::childOfKind(NodeId n, NodeKind k) const {
    for (NodeId c : children(n))
        if (kind(c) == k) return c;
    return kNoNode;
}

// For an Assign this is the target, since it comes before the value.
NodeId SyntaxTree::firstExpression(NodeId n) const {
    for (NodeId c : children(n))
        if (IsExpression(kind(c))) return c;
    return kNoNode;
}

// Nodes hold no link to their last child, so every child is stepped over to reach it.
NodeId SyntaxTree::lastChild(NodeId n) const {
    NodeId last = kNoNode;
    for (NodeId c : children(n))
        last = c;
    return last;
}

// `open` holds the chain of nodes around the current one. If node 0 ends at 4 and nodes 1 and 2
// both end at 3, reaching node 3 pops 2 and 1 and leaves 0 as its parent.
std::vector<NodeId> SyntaxTree::parents() const {
    std::vector<NodeId> parent(_heads.size(), kNoNode);
    std::vector<NodeId> open;
    for (NodeId at = 0; at < size(); ++at) {
        while (!open.empty() && subtreeEnd(open.back()) <= at)
            open.pop_back();
        if (!open.empty()) parent[size_t(at)] = open.back();
        open.push_back(at);
    }
    return parent;
}

std::string_view SyntaxTree::text(const TLexer& lexer, NodeId n) const {
    TokenRef first = lexer.GetToken(firstToken(n));
    if (!first) return {};
    // Also taken by a node of no tokens, which gets the text of the token at its first index
    // although that token is not part of it.
    if (lastToken(n) <= firstToken(n)) return first->ToString();
    TokenRef last = lexer.GetToken(lastToken(n));
    // A range needs both ends in the source text and in order; otherwise the first token's text
    // has to do.
    if (!last || !first->_from() || !last->_to() || last->_to() < first->_from())
        return first->ToString();
    // Covers everything between the two tokens, spaces included. It is a view, not a copy, so it
    // must not outlive the characters the tokens point to.
    return std::string_view(first->_from(), size_t(last->_to() - first->_from()));
}

// Only a direct Name child counts, so a node that has none gives an empty view.
std::string_view SyntaxTree::declaredName(const TLexer& lexer, NodeId n) const {
    const NodeId name = childOfKind(n, NodeKind::Name);
    return name == kNoNode ? std::string_view() : text(lexer, name);
}

}  // namespace syntax
