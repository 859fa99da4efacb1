#include "rules/lint_self_comparison_rule.h"

#include <algorithm>
#include <array>
#include <span>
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
    const semantic::Model& model = analysis.model();
    // Reports comparison `e` when its sides are the same and `inCondition(e)`.
    const auto check = [&](NodeId e, const auto& inCondition) {
        if (!isComparison(tree.op(e))) return;
        const NodeId left = e + 1;
        const NodeId right = tree.subtreeEnd(left);
        if (right >= tree.subtreeEnd(e) || !SameExpression(analysis, left, right)) return;
        if (!inCondition(e)) return;
        const Op op = tree.op(e);
        const bool always = op == Op::Eq || op == Op::Le || op == Op::Ge;
        reportAt(file, analysis, e,
                 Ticked(Quoted(analysis, e)) + " compares a value with itself: it is always " +
                     (always ? "true" : "false"));
    };
    const std::span<const NodeId> binaries = model.nodes(NodeKind::Binary);
    if (binaries.empty()) return;
    std::vector<NodeId> untils;
    for (const NodeId n : model.nodes(NodeKind::Repeat)) {
        const NodeId condition = conditionOf(tree, n);
        if (condition != syntax::kNoNode) untils.push_back(condition);
    }
    std::sort(untils.begin(), untils.end());
    if (model.nodes(NodeKind::FunctionLit).empty()) {
        // Without function literals no condition holds a statement, so conditions do not
        // overlap, and the one that holds a node is that of the last statement of its kind
        // before it (of a Repeat, the last Until before it). The comparisons of the conditions
        // in source order are then the Binary nodes in order, those in a condition kept.
        const auto inCondition = [&](NodeId e) {
            for (const NodeKind kind :
                 {NodeKind::If, NodeKind::ElseIf, NodeKind::While, NodeKind::Assert}) {
                const std::span<const NodeId> statements = model.nodes(kind);
                const auto after = std::upper_bound(statements.begin(), statements.end(), e);
                if (after == statements.begin()) continue;
                const NodeId condition = conditionOf(tree, after[-1]);
                if (condition != syntax::kNoNode && condition <= e &&
                    e < tree.subtreeEnd(condition))
                    return true;
            }
            const auto after = std::upper_bound(untils.begin(), untils.end(), e);
            return after != untils.begin() && e < tree.subtreeEnd(after[-1]);
        };
        for (const NodeId e : binaries)
            check(e, inCondition);
        return;
    }
    // The conditions in source order: the lists of their statements' kinds merged. An If, an
    // ElseIf, a While and an Assert test before their blocks, so their conditions come in the
    // order of their lists; a Repeat's comes after its block, so those are sorted apart. A
    // condition's nodes are walked, a function literal's passed over (its own conditions come in
    // their turn).
    constexpr std::size_t kKinds = 5;
    const std::array<std::span<const NodeId>, kKinds> lists = {
        model.nodes(NodeKind::If), model.nodes(NodeKind::ElseIf), model.nodes(NodeKind::While),
        model.nodes(NodeKind::Assert), untils};
    std::array<std::size_t, kKinds> next{};
    std::array<NodeId, kKinds> head{};
    const auto advance = [&](std::size_t k) {
        head[k] = syntax::kNoNode;
        while (head[k] == syntax::kNoNode && next[k] < lists[k].size()) {
            const NodeId n = lists[k][next[k]++];
            head[k] = k + 1 == kKinds ? n : conditionOf(tree, n);
        }
    };
    for (std::size_t k = 0; k < kKinds; ++k)
        advance(k);
    const auto inside = [](NodeId) { return true; };
    for (;;) {
        std::size_t least = kKinds;
        for (std::size_t k = 0; k < kKinds; ++k)
            if (head[k] != syntax::kNoNode && (least == kKinds || head[k] < head[least])) least = k;
        if (least == kKinds) break;
        const NodeId condition = head[least];
        advance(least);
        const NodeId end = tree.subtreeEnd(condition);
        for (NodeId e = condition; e < end; ++e) {
            if (tree.kind(e) == NodeKind::FunctionLit) {
                e = tree.subtreeEnd(e) - 1;
                continue;
            }
            if (tree.kind(e) == NodeKind::Binary) check(e, inside);
        }
    }
}
