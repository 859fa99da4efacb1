// What the rules about functions ask of a FunctionDecl or FunctionLit node: its result type as
// written, its body, and whether a Return with a value stands in the body.
#pragma once

#include <string>
#include <string_view>

#include "semantic/analysis.h"
#include "syntax/syntax_tree.h"

struct FunctionFacts {
    syntax::NodeId node = syntax::kNoNode;
    syntax::NodeId name = syntax::kNoNode;  // kNoNode for an unnamed function literal
    syntax::NodeId body = syntax::kNoNode;  // kNoNode for a prototype or an abstract method
    std::string_view resultType;            // as written (in the file's text), or a sigil's type
    bool returnsValue = false;  // a `Return value` in the body (not in a nested function)
};

// Whether the function's body holds no statement (a stub, or a method meant to be overridden),
// or ends in a call of a function that this file does not declare: it may always throw, as a
// compiler's error function does, and the rules cannot tell. Asked only of the functions a rule
// still looks at after the cheaper tests.
bool IsStub(const semantic::Analysis& analysis, const FunctionFacts& function);

// Which function bodies a rule looks at, asked before the rest of the facts are gathered (a
// test of the flow, say), or null for all.
using BodyFilter = bool (*)(const semantic::Analysis& analysis, syntax::NodeId body);

// The facts of `node` when it is a function with a written result type other than Void and a
// body (that `wanted` wants); otherwise `node` stays kNoNode.
FunctionFacts TypedFunction(const semantic::Analysis& analysis, syntax::NodeId node,
                            BodyFilter wanted = nullptr);

// Calls `visit` with the facts of every function and function literal of the file that has a
// written result type other than Void and a body (that `wanted` wants).
template <class Visit>
void ForEachTypedFunction(const semantic::Analysis& analysis, Visit&& visit,
                          BodyFilter wanted = nullptr) {
    for (const syntax::NodeKind kind :
         {syntax::NodeKind::FunctionDecl, syntax::NodeKind::FunctionLit})
        for (const syntax::NodeId n : analysis.model().nodes(kind)) {
            const FunctionFacts function = TypedFunction(analysis, n, wanted);
            if (function.node != syntax::kNoNode) visit(function);
        }
}

// Where a finding about the function is marked (its name, else the literal) and how a message
// names it (`Name`, or "The function" for a literal).
syntax::NodeId FunctionMark(const FunctionFacts& function);
std::string FunctionLabel(const semantic::Analysis& analysis, const FunctionFacts& function);

// Whether the signature of the method or function at `node` is fixed by another declaration:
// it overrides (says so, or a base type has a method of its name, or its type extends a type
// this file cannot see), is abstract, or is a prototype.
bool SignatureFixed(const semantic::Analysis& analysis, syntax::NodeId node);

// What a call of a function of that result type gets when it falls off the end.
std::string DefaultResult(std::string_view type);
