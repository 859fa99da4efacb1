#include "rules/lint_missing_return_path_rule.h"

#include <string>

#include "rules/function_facts.h"
#include "semantic/analysis.h"

void Lint_MissingReturnPathRule::checkModel(const SourceFile& file,
                                            const semantic::Analysis& analysis) {
    ForEachTypedFunction(
        analysis,
        [&](const FunctionFacts& function) {
            if (IsStub(analysis, function)) return;
            reportAt(file, analysis, FunctionMark(function),
                     FunctionLabel(analysis, function) +
                         " can reach its end without a Return, and then returns " +
                         DefaultResult(function.resultType));
        },
        [](const semantic::Analysis& analysis, syntax::NodeId body) {
            // The bodies with a `Return value` that can reach their end: a function that
            // returns nothing at all is the other rule's (missing_return).
            return analysis.flow().returnsValue(body) && analysis.flow().completes(body);
        });
}
