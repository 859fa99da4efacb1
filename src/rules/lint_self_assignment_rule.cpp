#include "rules/lint_self_assignment_rule.h"

#include <string>

#include "semantic/analysis.h"

using syntax::NodeId;
using syntax::NodeKind;

namespace {
std::string selfAssigned(const std::string& target) {
    return Ticked(target) + " is assigned to itself";
}

// The field that a bare name assigned to itself was probably meant to be: the name is a
// parameter or local of a method whose type (or a base) has a field of that name.
bool fieldWasMeant(const semantic::Model& model, NodeId target) {
    if (model.tree().kind(target) != NodeKind::Ident) return false;
    const int d = model.resolved(target);
    if (d < 0) return false;
    const semantic::Declaration& decl = model.declarations()[std::size_t(d)];
    if (decl.kind != semantic::DeclKind::Parameter && decl.kind != semantic::DeclKind::Local)
        return false;
    const int type = model.enclosingType(decl.scope);
    if (type < 0) return false;
    const semantic::MemberLookup member = model.findMember(type, decl.key);
    return member.found && member.kind == semantic::DeclKind::Field;
}

// `Self.x = x` (or `.x = x`) where the bare x is the field itself, not a parameter.
bool sameField(const semantic::Model& model, NodeId target, NodeId value) {
    const syntax::SyntaxTree& tree = model.tree();
    const bool targetMember = tree.kind(target) == NodeKind::Member;
    const bool valueMember = tree.kind(value) == NodeKind::Member;
    if (targetMember == valueMember) return false;
    const int d = model.resolved(target);
    if (d < 0 || d != model.resolved(value)) return false;
    return model.declarations()[std::size_t(d)].kind == semantic::DeclKind::Field;
}
}  // namespace

void Lint_SelfAssignmentRule::checkModel(const SourceFile& file,
                                         const semantic::Analysis& analysis) {
    const syntax::SyntaxTree& tree = analysis.tree();
    const semantic::Model& model = analysis.model();
    for (NodeId n : model.nodes(NodeKind::Assign)) {
        if (tree.op(n) != syntax::Op::Assign) continue;
        const NodeId target = n + 1;
        if (target >= tree.subtreeEnd(n)) continue;
        const NodeId value = tree.subtreeEnd(target);
        if (value >= tree.subtreeEnd(n)) continue;
        if (!SameExpression(analysis, target, value) && !sameField(model, target, value)) continue;
        const std::string text = Quoted(analysis, target);
        std::string message = selfAssigned(text);
        if (fieldWasMeant(model, target))
            message += std::string("; to set the field, write `Self.") + text + " = " + text + "`";
        reportAt(file, analysis, n, std::move(message));
    }
}
