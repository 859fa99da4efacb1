#include "rules/lint_missing_return_path_rule.h"

#include <string>

#include "rules/function_facts.h"
#include "semantic/analysis.h"

using syntax::NodeId;

void Lint_MissingReturnPathRule::checkModel(const SourceFile& file,
                                            const semantic::Analysis& analysis) {
    for (const syntax::NodeKind kind :
         {syntax::NodeKind::FunctionDecl, syntax::NodeKind::FunctionLit})
        for (NodeId n : analysis.model().nodes(kind)) {
            const FunctionFacts function = TypedFunction(analysis, n);
            // A function that returns nothing at all is the other rule's (missing_return).
            if (function.node == syntax::kNoNode || !function.returnsValue || function.stub)
                continue;
            if (!analysis.flow().completes(function.body)) continue;
            const NodeId at = function.name != syntax::kNoNode ? function.name : n;
            const std::string name = function.name != syntax::kNoNode
                                         ? Ticked(analysis.model().textOf(function.name))
                                         : "The function";
            reportAt(file, analysis, at,
                     name + " can reach its end without a Return, and then returns " +
                         DefaultResult(function.resultType));
        }
}
