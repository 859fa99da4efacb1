/*
 * Reports an ElseIf whose condition matches one tested earlier in the same If chain. The If and
 * ElseIf lists are walked together, so an If with no ElseIf below it is dropped cheaply. For the
 * rest, each branch's condition is compared with those gathered before it.
 */
#include "rules/lint_duplicate_condition_rule.h"

#include <span>
#include <string>
#include <vector>

#include "lexer/t_lexer.h"
#include "semantic/analysis.h"

using syntax::NodeId;
using syntax::NodeKind;

void Lint_DuplicateConditionRule::checkModel(const SourceFile& file,
                                             const semantic::Analysis& analysis) {
    const syntax::SyntaxTree& tree = analysis.tree();
    std::vector<NodeId> conditions;
    // Most Ifs have no ElseIf: the ElseIf nodes, in source order as the Ifs are, tell which
    // hold one below them before any child is looked at.
    const std::span<const NodeId> elseIfs = analysis.model().nodes(NodeKind::ElseIf);
    std::size_t nextElseIf = 0;
    for (NodeId n : analysis.model().nodes(NodeKind::If)) {
        // The cursor never moves back: an ElseIf before this If cannot lie inside it or a later
        // one.
        while (nextElseIf < elseIfs.size() && elseIfs[nextElseIf] < n)
            ++nextElseIf;
        if (nextElseIf == elseIfs.size() || elseIfs[nextElseIf] >= tree.subtreeEnd(n)) continue;
        conditions.clear();
        // This may be kNoNode, which the comparison loop has to skip.
        conditions.push_back(tree.firstExpression(n));
        for (NodeId branch : tree.children(n)) {
            if (tree.kind(branch) != NodeKind::ElseIf) continue;
            const NodeId condition = tree.firstExpression(branch);
            if (condition == syntax::kNoNode) continue;
            for (NodeId earlier : conditions) {
                if (earlier == syntax::kNoNode || !SameExpression(analysis, earlier, condition))
                    continue;
                // The search goes on after such a pair, as a later equal condition may share the
                // region.
                if (ConditionalBetween(tree, earlier, condition)) continue;
                const TokenRef line = analysis.lexer().GetToken(tree.firstToken(earlier));
                reportAt(file, analysis, condition,
                         Ticked(Quoted(analysis, condition)) + " repeats the condition at line " +
                             std::to_string(line ? line->line : 0) + ": this branch never runs");
                break;
            }
            // A repeated condition is kept too; for a, b, a, a both repeats name the first a.
            conditions.push_back(condition);
        }
    }
}
