/*
 * Reports each named parameter with no recorded read, unless its function's signature is fixed.
 */
#include "rules/lint_unused_parameter_rule.h"

#include <string>

#include "rules/function_facts.h"
#include "semantic/analysis.h"

using syntax::NodeKind;

void Lint_UnusedParameterRule::checkModel(const SourceFile& file,
                                          const semantic::Analysis& analysis) {
    const semantic::Model& model = analysis.model();
    for (const semantic::Declaration& d : model.declarations()) {
        // Writes are not consulted, so a parameter that is only assigned is still reported.
        if (d.kind != semantic::DeclKind::Parameter || d.reads > 0 || d.name == syntax::kNoNode)
            continue;
        const int owner = model.scopes()[std::size_t(d.scope)].function;
        // The owner is an index into declarations(); the negative test must come first, because
        // the cast would turn -1 into a huge index.
        if (owner < 0 || SignatureFixed(analysis, model.declarations()[std::size_t(owner)].node))
            continue;
        reportAt(
            file, analysis, d.name,
            std::string("The parameter `") + std::string(model.textOf(d.name)) + "` is never read");
    }
}
