/*
 * Gathers what rules need to know about a function from the syntax tree, the semantic model and
 * the flow analysis. TypedFunction filters and fills a FunctionFacts, which IsStub, FunctionMark
 * and FunctionLabel then take; SignatureFixed and DefaultResult work from a node and a type name
 * instead. Nothing is stored between calls, so results depend on the analysis passed in.
 */
#include "rules/function_facts.h"

#include "core/ascii_text.h"
#include "rules/tree_rule.h"
#include "semantic/analysis.h"

using syntax::NodeId;
using syntax::NodeKind;

namespace {
// Whether the function a call names by `callee` may be one that always throws (bcc's `Err`):
// one declared nowhere the file sees, or in a file of its module that says it throws. A function
// of an included file that does not throw is known not to.
bool mayThrow(const semantic::Model& model, NodeId callee) {
    // An index of 0 or more is a declaration the model holds, so the answer is no. Among negative
    // results, kExternal is worth a module lookup; the others count as possibly throwing.
    const int d = model.resolved(callee);
    if (d >= 0) return false;
    if (d != semantic::Model::kExternal || !model.module()) return true;
    const std::string key = model.keyOf(callee);
    return !model.module()->declares(key) || model.module()->throws(key);
}
}  // namespace

// Each early return hands back default facts, whose node is kNoNode. The tests run from cheap to
// costly, with the flow query last.
FunctionFacts TypedFunction(const semantic::Analysis& analysis, NodeId node, BodyFilter wanted) {
    FunctionFacts facts;
    const syntax::SyntaxTree& tree = analysis.tree();
    const NodeKind kind = tree.kind(node);
    if (kind != NodeKind::FunctionDecl && kind != NodeKind::FunctionLit) return facts;
    if (tree.has(node, syntax::flag::kAbstract)) return facts;
    // A negative index means the model has no declaration here; the children below then decide
    // alone.
    const int d = analysis.model().declarationAt(node);
    if (d >= 0) {
        const semantic::Declaration& declaration = analysis.model().declarations()[std::size_t(d)];
        if (declaration.flags & semantic::decl::kExtern) return facts;
        // The model has found the result type as below (the first TypeRef before the
        // parameters): a function without one needs no look at its children.
        if (declaration.kind == semantic::DeclKind::Function && !declaration.typeWritten)
            return facts;
    }
    // The first child of each kind asked about, in one pass over the children.
    NodeId type = syntax::kNoNode;
    NodeId body = syntax::kNoNode;
    NodeId parameters = syntax::kNoNode;
    NodeId name = syntax::kNoNode;
    for (NodeId child : tree.children(node)) {
        NodeId* slot = nullptr;
        switch (tree.kind(child)) {
            case NodeKind::TypeRef:
                slot = &type;
                break;
            case NodeKind::Block:
                slot = &body;
                break;
            case NodeKind::ParameterList:
                slot = &parameters;
                break;
            case NodeKind::Name:
                slot = &name;
                break;
            default:
                break;
        }
        if (slot && *slot == syntax::kNoNode) *slot = child;
    }
    if (type == syntax::kNoNode || body == syntax::kNoNode) return facts;
    // The result type comes before the parameters; a TypeRef after them is something else.
    if (parameters != syntax::kNoNode && type > parameters) return facts;
    // Asked once the body is known to exist, so a filter never receives kNoNode.
    if (wanted && !wanted(analysis, body)) return facts;
    std::string_view written = NodeText(analysis, type);
    if (!written.empty() && written.front() == ':') written.remove_prefix(1);
    // Drops blanks after the colon: ": Int" becomes "Int". The npos check matters because substr
    // would throw on it.
    const std::size_t start = written.find_first_not_of(' ');
    written = start == std::string_view::npos ? std::string_view() : written.substr(start);
    if (written.empty() || EqualsIgnoringCase(written, "void")) return facts;
    // A single character is replaced if it is a sigil; a one-letter type name stays as written.
    if (written.size() == 1 && !semantic::SigilType(written[0]).empty())
        written = semantic::SigilType(written[0]);

    // Set only after every test has passed, since callers read a valid node as success.
    facts.node = node;
    facts.name = name;
    facts.body = body;
    facts.resultType = written;
    facts.returnsValue = analysis.flow().returnsValue(body);
    return facts;
}

bool IsStub(const semantic::Analysis& analysis, const FunctionFacts& function) {
    const syntax::SyntaxTree& tree = analysis.tree();
    // Conditional children are passed over, so a body holding nothing else counts as empty.
    NodeId lastStatement = syntax::kNoNode;
    for (NodeId child : tree.children(function.body))
        if (tree.kind(child) != NodeKind::Conditional) lastStatement = child;
    if (lastStatement == syntax::kNoNode) return true;
    if (tree.kind(lastStatement) != NodeKind::ExprStmt) return false;
    // Node numbers run parent first, so the first child is the next number: statement 40, Call 41,
    // Ident 42. The subtreeEnd checks stop the step from running into the following statement.
    NodeId callee = lastStatement + 1;
    if (callee < tree.subtreeEnd(lastStatement) && tree.kind(callee) == NodeKind::Call) ++callee;
    return callee < tree.subtreeEnd(lastStatement) && tree.kind(callee) == NodeKind::Ident &&
           mayThrow(analysis.model(), callee);
}

std::string DefaultResult(std::string_view type) {
    static const char* const numeric[] = {"byte",   "short",   "int",   "uint",   "long",
                                          "ulong",  "size_t",  "float", "double", "lparam",
                                          "wparam", "float64", "int128"};
    std::string lowered = AsciiLowered(type);
    // Tested before the numeric names, so "Int Ptr" gives "Null" and not "0".
    if (lowered.find("ptr") != std::string::npos) return "Null";
    for (const char* name : numeric)
        if (lowered == name) return "0";
    if (lowered == "string") return "an empty string";
    // Whole names are compared above, so an array such as "Int[]" ends here too.
    return "Null";
}

bool SignatureFixed(const semantic::Analysis& analysis, NodeId node) {
    const semantic::Model& model = analysis.model();
    const syntax::SyntaxTree& tree = analysis.tree();
    const int d = model.declarationAt(node);
    if (d < 0) return false;
    const semantic::Declaration& function = model.declarations()[std::size_t(d)];
    if (function.flags & semantic::decl::kExtern) return true;
    if (tree.has(node, syntax::flag::kOverride) || tree.has(node, syntax::flag::kAbstract))
        return true;
    // No Block child means a prototype, with no body that could be changed along with the
    // parameters.
    if (tree.childOfKind(node, NodeKind::Block) == syntax::kNoNode) return true;
    const int type = model.enclosingType(function.scope);
    if (type < 0) return false;
    const std::string& base = model.types()[std::size_t(type)].baseKey;
    if (base.empty()) return false;
    // An incomplete lookup counts as fixed, because a base type out of view might declare the same
    // method.
    const semantic::MemberLookup inherited = model.findMember(type, function.key, true);
    return inherited.found || !inherited.complete;
}

NodeId FunctionMark(const FunctionFacts& function) {
    return function.name != syntax::kNoNode ? function.name : function.node;
}

std::string FunctionLabel(const semantic::Analysis& analysis, const FunctionFacts& function) {
    return function.name != syntax::kNoNode ? Ticked(analysis.model().textOf(function.name))
                                            : "The function";
}
