/*
 * Reports a comparison whose left operand is a bare `Not`, as in `Not a = b`, and spells out both
 * readings in the message. `Not (a = b)` is no match, since there the comparison lies under the
 * Not.
 */
#include "rules/lint_not_precedence_rule.h"

#include <string>
#include <string_view>

#include "semantic/analysis.h"

using syntax::NodeId;
using syntax::NodeKind;
using syntax::Op;

namespace {
std::string_view comparisonText(Op op) {
    switch (op) {
        case Op::Eq:
            return "=";
        case Op::Ne:
            return "<>";
        case Op::Lt:
            return "<";
        case Op::Le:
            return "<=";
        case Op::Gt:
            return ">";
        case Op::Ge:
            return ">=";
        default:
            return "";
    }
}
}  // namespace

void Lint_NotPrecedenceRule::checkModel(const SourceFile& file,
                                        const semantic::Analysis& analysis) {
    const syntax::SyntaxTree& tree = analysis.tree();
    for (NodeId n : analysis.model().nodes(NodeKind::Binary)) {
        const std::string_view op = comparisonText(tree.op(n));
        // An empty text marks an operator that is no comparison, such as an arithmetic one.
        if (op.empty()) continue;
        const NodeId left = n + 1;
        if (tree.kind(left) != NodeKind::Unary || tree.op(left) != Op::Not) continue;
        // The left operand's subtree ends where the right operand starts; reaching the end of n as
        // well means there is no right operand.
        const NodeId right = tree.subtreeEnd(left);
        if (right >= tree.subtreeEnd(n)) continue;
        const std::string a = Quoted(analysis, left + 1);
        const std::string b = Quoted(analysis, right);
        const std::string o(op);
        reportAt(file, analysis, n,
                 std::string("`Not ") + a + " " + o + " " + b + "` is read as `(Not " + a + ") " +
                     o + " " + b + std::string("`, not as `Not (") + a + " " + o + " " + b + ")`");
    }
}
