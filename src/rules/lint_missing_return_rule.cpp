#include "rules/lint_missing_return_rule.h"

#include <string>

#include "rules/function_facts.h"
#include "semantic/analysis.h"

using syntax::NodeId;

void Lint_MissingReturnRule::checkModel(const SourceFile& file,
                                        const semantic::Analysis& analysis) {
    for (const syntax::NodeKind kind :
         {syntax::NodeKind::FunctionDecl, syntax::NodeKind::FunctionLit})
        for (NodeId n : analysis.model().nodes(kind)) {
            const FunctionFacts function = TypedFunction(analysis, n);
            if (function.node == syntax::kNoNode || function.returnsValue || function.stub)
                continue;
            // An overriding method keeps the result type its base declares.
            if (SignatureFixed(analysis, n)) continue;
            // A body that never reaches its end (it always throws) has nothing to return.
            if (!analysis.flow().completes(function.body)) continue;
            const NodeId at = function.name != syntax::kNoNode ? function.name : n;
            const std::string name = function.name != syntax::kNoNode
                                         ? Ticked(analysis.model().textOf(function.name))
                                         : "The function";
            reportAt(file, analysis, at,
                     name + " declares the result type `" + function.resultType +
                         "` but never returns a value: every call gets " +
                         DefaultResult(function.resultType));
        }
}
