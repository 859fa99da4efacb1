#include "syntax/syntax_tree.h"

#include <algorithm>
#include <climits>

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

void SyntaxTree::pack(const std::vector<Node>& post, std::vector<LongSpan> longSpans) {
    const size_t n = post.size();
    // A node's preorder place is the number of nodes before its subtree in postorder plus its
    // ancestors, which are the open nodes on the way down from the root.
    std::vector<int32_t> pre(n);
    std::vector<int32_t> open;  // where the subtrees of the open nodes start in postorder
    _firstBases.assign((n >> kBaseShift) + 1, INT32_MAX);
    for (size_t i = n; i-- > 0;) {
        const int32_t start = int32_t(i) - post[i].end + 1;
        while (!open.empty() && open.back() > start)
            open.pop_back();
        const int32_t at = start + int32_t(open.size());
        pre[i] = at;
        open.push_back(start);
        int32_t& base = _firstBases[size_t(at) >> kBaseShift];
        base = std::min(base, post[i].first);
    }
    _packed.resize(n);
    _farFirsts.clear();
    _largeEnds.clear();
    _extras.clear();
    _conditionals.clear();
    for (size_t i = 0; i < n; ++i) {
        const Node& node = post[i];
        const NodeId id = pre[i];
        Packed& p = _packed[size_t(id)];
        p.kind = node.kind;
        p.span = node.span;
        const int64_t offset = int64_t(node.first) - _firstBases[size_t(id) >> kBaseShift];
        if (offset < kFarFirst) {
            p.first = uint16_t(offset);
        } else {
            p.first = kFarFirst;
            _farFirsts.push_back({id, node.first});
        }
        if (node.end > 0 && node.end <= 0xFF) {
            p.size = uint8_t(node.end);
        } else {
            p.size = kLargeSubtree;
            _largeEnds.push_back({id, id + node.end});
        }
        const bool keepsOp = KeepsOp(node.kind);
        p.code = keepsOp ? node.op : node.flags;
        if (const uint8_t other = keepsOp ? node.flags : node.op; other != 0)
            _extras.push_back({id, other});
        // Leaves keep their order from post to preorder.
        if (node.kind == NodeKind::Conditional) _conditionals.push_back(id);
    }
    const auto byNode = [](const Far& a, const Far& b) { return a.node < b.node; };
    for (std::vector<Far>* table : {&_farFirsts, &_largeEnds, &_extras}) {
        std::sort(table->begin(), table->end(), byNode);
        table->shrink_to_fit();
    }
    for (LongSpan& l : longSpans)
        l.node = pre[size_t(l.node)];
    std::sort(longSpans.begin(), longSpans.end(),
              [](const LongSpan& a, const LongSpan& b) { return a.node < b.node; });
    _longSpans = std::move(longSpans);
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
