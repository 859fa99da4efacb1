/*
 * Reports locals and parameters of methods whose key is also that of a field found through the
 * enclosing type. Each declaration passes a chain of filters, and the member lookup comes last.
 */
#include "rules/lint_shadowed_field_rule.h"

#include <string>

#include "semantic/analysis.h"

void Lint_ShadowedFieldRule::checkModel(const SourceFile& file,
                                        const semantic::Analysis& analysis) {
    const semantic::Model& model = analysis.model();
    for (const semantic::Declaration& d : model.declarations()) {
        if (d.kind != semantic::DeclKind::Local && d.kind != semantic::DeclKind::Parameter)
            continue;
        if (d.name == syntax::kNoNode) continue;
        // Only a method sees the fields.
        const int function = model.enclosingFunction(d.scope);
        const int owner = model.scopes()[std::size_t(function)].function;
        // A negative owner has to be ruled out before it serves as an index.
        if (owner < 0 ||
            !(model.declarations()[std::size_t(owner)].flags & semantic::decl::kMethod))
            continue;
        const int type = model.enclosingType(d.scope);
        if (type < 0) continue;
        const semantic::MemberLookup member = model.findMember(type, d.key);
        // A name shared with another kind of member, such as a method, is not reported.
        if (!member.found || member.kind != semantic::DeclKind::Field) continue;
        reportAt(file, analysis, d.name,
                 std::string(d.kind == semantic::DeclKind::Local ? "The local" : "The parameter") +
                     std::string(" `") + std::string(model.textOf(d.name)) +
                     "` hides the field of that name");
    }
}
