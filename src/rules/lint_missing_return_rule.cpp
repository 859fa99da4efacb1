#include "rules/lint_missing_return_rule.h"

#include <string>

#include "rules/function_facts.h"
#include "semantic/analysis.h"

void Lint_MissingReturnRule::checkModel(const SourceFile& file,
                                        const semantic::Analysis& analysis) {
    ForEachTypedFunction(
        analysis,
        [&](const FunctionFacts& function) {
            if (IsStub(analysis, function)) return;
            // An overriding method keeps the result type its base declares. Asked last: it may read
            // the files the file imports, to find the base.
            if (SignatureFixed(analysis, function.node)) return;
            reportAt(file, analysis, FunctionMark(function),
                     FunctionLabel(analysis, function) + " declares the result type `" +
                         std::string(function.resultType) +
                         "` but never returns a value: every call gets " +
                         DefaultResult(function.resultType));
        },
        [](const semantic::Analysis& analysis, syntax::NodeId body) {
            // The bodies without a `Return value`; one that never reaches its end (it always
            // throws) has nothing to return.
            return !analysis.flow().returnsValue(body) && analysis.flow().completes(body);
        });
}
