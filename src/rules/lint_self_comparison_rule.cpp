#include "rules/lint_self_comparison_rule.h"

#include <algorithm>
#include <string>
#include <vector>

#include "semantic/analysis.h"

using syntax::NodeId;
using syntax::NodeKind;
using syntax::Op;

namespace {
bool isComparison(Op op) {
    return op == Op::Eq || op == Op::Ne || op == Op::Lt || op == Op::Le || op == Op::Gt ||
           op == Op::Ge;
}

// The condition of a statement that tests one, or kNoNode.
NodeId conditionOf(const syntax::SyntaxTree& tree, NodeId n) {
    switch (tree.kind(n)) {
        case NodeKind::If:
        case NodeKind::ElseIf:
        case NodeKind::While:
        case NodeKind::Repeat:
        case NodeKind::Assert:
            return tree.firstExpression(n);
        default:
            return syntax::kNoNode;
    }
}
}  // namespace

void Lint_SelfComparisonRule::checkModel(const SourceFile& file,
                                         const semantic::Analysis& analysis) {
    const syntax::SyntaxTree& tree = analysis.tree();
    std::vector<NodeId> conditions;
    for (const NodeKind kind :
         {NodeKind::If, NodeKind::ElseIf, NodeKind::While, NodeKind::Repeat, NodeKind::Assert})
        for (NodeId n : analysis.model().nodes(kind)) {
            const NodeId condition = conditionOf(tree, n);
            if (condition != syntax::kNoNode) conditions.push_back(condition);
        }
    std::sort(conditions.begin(), conditions.end());
    for (const NodeId condition : conditions) {
        for (NodeId e = condition; e < tree.subtreeEnd(condition); ++e) {
            if (tree.kind(e) == NodeKind::FunctionLit) {
                e = tree.subtreeEnd(e) - 1;
                continue;
            }
            if (tree.kind(e) != NodeKind::Binary || !isComparison(tree.op(e))) continue;
            const NodeId left = e + 1;
            const NodeId right = tree.subtreeEnd(left);
            if (right >= tree.subtreeEnd(e) || !SameExpression(analysis, left, right)) continue;
            const Op op = tree.op(e);
            const bool always = op == Op::Eq || op == Op::Le || op == Op::Ge;
            reportAt(file, analysis, e,
                     Ticked(Quoted(analysis, e)) + " compares a value with itself: it is always " +
                         (always ? "true" : "false"));
        }
    }
}
