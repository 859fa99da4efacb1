#include "rules/lint_unused_parameter_rule.h"

#include <string>

#include "semantic/analysis.h"

using syntax::NodeKind;

namespace {
// Whether the parameters of function declaration `owner` are fixed elsewhere: it overrides,
// is abstract or a prototype, or a base type has a method of its name.
bool signatureFixed(const semantic::Model& model, int owner) {
    const semantic::Declaration& function = model.declarations()[std::size_t(owner)];
    const syntax::SyntaxTree& tree = model.tree();
    if (function.flags & semantic::decl::kExtern) return true;
    if (tree.has(function.node, syntax::flag::kOverride) ||
        tree.has(function.node, syntax::flag::kAbstract))
        return true;
    if (tree.childOfKind(function.node, NodeKind::Block) == syntax::kNoNode) return true;
    const int type = model.enclosingType(function.scope);
    if (type < 0) return false;
    const std::string& base = model.types()[std::size_t(type)].baseKey;
    if (base.empty()) return false;
    const int baseType = model.typeNamed(base);
    if (baseType < 0) return true;  // a base this file cannot see may declare it
    const semantic::MemberLookup inherited = model.findMember(baseType, function.key);
    return inherited.found || !inherited.complete;
}
}  // namespace

int Lint_UnusedParameterRule::checkModel(const SourceFile& file,
                                         const semantic::Analysis& analysis) {
    const semantic::Model& model = analysis.model();
    for (const semantic::Declaration& d : model.declarations()) {
        if (d.kind != semantic::DeclKind::Parameter || d.reads > 0 || d.name == syntax::kNoNode)
            continue;
        const int owner = model.scopes()[std::size_t(d.scope)].function;
        if (owner < 0 || signatureFixed(model, owner)) continue;
        reportAt(
            file, analysis, d.name,
            std::string("The parameter `") + std::string(model.textOf(d.name)) + "` is never read");
    }
    return 0;
}
