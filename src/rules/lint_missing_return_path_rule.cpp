#include "rules/lint_missing_return_path_rule.h"

#include <string>

#include "rules/function_facts.h"
#include "semantic/analysis.h"

void Lint_MissingReturnPathRule::checkModel(const SourceFile& file,
                                            const semantic::Analysis& analysis) {
    ForEachTypedFunction(analysis, [&](const FunctionFacts& function) {
        // A function that returns nothing at all is the other rule's (missing_return).
        if (!function.returnsValue || !analysis.flow().completes(function.body)) return;
        if (IsStub(analysis, function)) return;
        reportAt(file, analysis, FunctionMark(function),
                 FunctionLabel(analysis, function) +
                     " can reach its end without a Return, and then returns " +
                     DefaultResult(function.resultType));
    });
}
