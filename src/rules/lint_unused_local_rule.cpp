#include "rules/lint_unused_local_rule.h"

#include <string>

#include "semantic/analysis.h"

void Lint_UnusedLocalRule::checkModel(const SourceFile& file, const semantic::Analysis& analysis) {
    const syntax::SyntaxTree& tree = analysis.tree();
    const semantic::Model& model = analysis.model();
    for (const semantic::Declaration& d : model.declarations()) {
        if (d.kind != semantic::DeclKind::Local || d.reads > 0 || d.name == syntax::kNoNode)
            continue;
        // The main program's locals are visible to the code after an Include of this file in
        // the file that includes it, which the file alone cannot see: only the locals of
        // functions, methods and the blocks in them are judged.
        if (model.scopes()[std::size_t(model.enclosingFunction(d.scope))].kind ==
            semantic::ScopeKind::Program)
            continue;
        // A Catch variable names what is caught, a Using resource is there to be closed.
        if (d.flags & (semantic::decl::kCatch | semantic::decl::kResource)) continue;
        const std::string name = Ticked(model.textOf(d.name));
        std::string message;
        if (d.flags & semantic::decl::kForLoop)
            message = std::string("The loop variable ") + name + " is never read";
        else if (d.writes > 0 || tree.firstExpression(d.node) != syntax::kNoNode)
            message = std::string("The local ") + name + " is assigned but never read";
        else
            message = std::string("The local ") + name + " is declared but never used";
        reportAt(file, analysis, d.name, std::move(message));
    }
}
