#include "syntax/syntax_tree.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

#include "lexer/t_lexer.h"

namespace syntax {

namespace {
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

std::string_view OpName(Op op) {
    return size_t(op) < std::size(kOpNames) ? kOpNames[size_t(op)] : "?";
}

int SyntaxTree::Find(const std::vector<Far>& table, NodeId n, int absent) {
    const auto at = std::lower_bound(table.begin(), table.end(), n,
                                     [](const Far& f, NodeId id) { return f.node < id; });
    return at != table.end() && at->node == n ? at->value : absent;
}

int SyntaxTree::extra(NodeId n) const {
    return _extras.empty() ? 0 : Find(_extras, n, 0);
}

int SyntaxTree::longLast(NodeId n) const {
    const auto at = std::lower_bound(_longSpans.begin(), _longSpans.end(), n,
                                     [](const LongSpan& l, NodeId id) { return l.node < id; });
    return at != _longSpans.end() && at->node == n ? at->last : firstToken(n);
}

int SyntaxTree::farFirst(NodeId n) const {
    return Find(_farFirsts, n, 0);
}

NodeId SyntaxTree::largeEnd(NodeId n) const {
    return Find(_largeEnds, n, n + 1);
}

size_t SyntaxTree::byteSize() const {
    return _packed.capacity() * sizeof(Packed) + _firstBases.capacity() * sizeof(int32_t) +
           _longSpans.capacity() * sizeof(LongSpan) +
           (_farFirsts.capacity() + _largeEnds.capacity() + _extras.capacity()) * sizeof(Far);
}

void SyntaxTree::pack(const Node* nodes, size_t count) {
    _packed.resize(count);
    _firstBases.resize((count >> kBaseShift) + 1);
    _longSpans.clear();
    _farFirsts.clear();
    _largeEnds.clear();
    _extras.clear();
    _conditionals.clear();
    Packed* out = _packed.data();
    for (size_t run = 0; run < count; run += size_t(1) << kBaseShift) {
        const size_t runEnd = std::min(count, run + (size_t(1) << kBaseShift));
        int32_t base = INT32_MAX;
        for (size_t i = run; i < runEnd; ++i)
            base = std::min(base, nodes[i].first);
        _firstBases[run >> kBaseShift] = base;
        for (size_t i = run; i < runEnd; ++i) {
            const Node& node = nodes[i];
            const uint32_t span = uint32_t(node.last - node.first + 1);
            const uint32_t offset = uint32_t(node.first - base);
            const uint32_t size = uint32_t(node.size);
            // kind and code, then other and spare (set for a Conditional), as one word.
            uint32_t head;
            std::memcpy(&head, &node, 4);
            // The six bytes written as two words: kind, code, span, size, then first.
            static_assert(std::endian::native == std::endian::little);
            const uint32_t low = (head & 0xFFFF) | (span & 0xFF) << 16 | size << 24;
            const uint16_t high = uint16_t(offset);
            std::memcpy(reinterpret_cast<char*>(out + i), &low, 4);
            std::memcpy(reinterpret_cast<char*>(out + i) + 4, &high, 2);
            if (((span + 1) >> 8 | (offset + 1) >> 16 | size >> 8 | head >> 16) != 0) [[unlikely]] {
                // The rare values go to the side tables, each filled in order of node.
                const NodeId id = NodeId(i);
                if (span >= kLongSpan) {
                    out[i].span = kLongSpan;
                    _longSpans.push_back({id, node.last});
                }
                if (offset >= kFarFirst) {
                    out[i].first = kFarFirst;
                    _farFirsts.push_back({id, node.first});
                }
                if (size > 0xFF) {
                    out[i].size = kLargeSubtree;
                    _largeEnds.push_back({id, id + node.size});
                }
                if (node.other != 0) _extras.push_back({id, node.other});
                if (node.kind == NodeKind::Conditional) _conditionals.push_back(id);
            }
        }
    }
    for (std::vector<Far>* table : {&_farFirsts, &_largeEnds, &_extras})
        table->shrink_to_fit();
    _longSpans.shrink_to_fit();
}

int SyntaxTree::childCount(NodeId n) const {
    int count = 0;
    for (NodeId c : children(n)) {
        (void)c;
        ++count;
    }
    return count;
}

NodeId SyntaxTree::child(NodeId n, int index) const {
    for (NodeId c : children(n))
        if (index-- == 0) return c;
    return kNoNode;
}

NodeId SyntaxTree::childOfKind(NodeId n, NodeKind k) const {
    for (NodeId c : children(n))
        if (kind(c) == k) return c;
    return kNoNode;
}

NodeId SyntaxTree::firstExpression(NodeId n) const {
    for (NodeId c : children(n))
        if (IsExpression(kind(c))) return c;
    return kNoNode;
}

NodeId SyntaxTree::lastChild(NodeId n) const {
    NodeId last = kNoNode;
    for (NodeId c : children(n))
        last = c;
    return last;
}

std::vector<NodeId> SyntaxTree::parents() const {
    std::vector<NodeId> parent(_packed.size(), kNoNode);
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
    if (lastToken(n) <= firstToken(n)) return first->ToString();
    TokenRef last = lexer.GetToken(lastToken(n));
    if (!last || !first->_from() || !last->_to() || last->_to() < first->_from())
        return first->ToString();
    return std::string_view(first->_from(), size_t(last->_to() - first->_from()));
}

std::string_view SyntaxTree::declaredName(const TLexer& lexer, NodeId n) const {
    const NodeId name = childOfKind(n, NodeKind::Name);
    return name == kNoNode ? std::string_view() : text(lexer, name);
}

}  // namespace syntax
