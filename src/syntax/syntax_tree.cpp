#include "syntax/syntax_tree.h"

#include <algorithm>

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

int SyntaxTree::longLast(NodeId n) const {
    const auto at = std::lower_bound(_longSpans.begin(), _longSpans.end(), n,
                                     [](const LongSpan& l, NodeId id) { return l.node < id; });
    return at != _longSpans.end() && at->node == n ? at->last : _nodes[size_t(n)].first;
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
    std::vector<NodeId> parent(_nodes.size(), kNoNode);
    std::vector<NodeId> open;
    for (NodeId at = 0; at < size(); ++at) {
        while (!open.empty() && _nodes[size_t(open.back())].end <= at)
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
