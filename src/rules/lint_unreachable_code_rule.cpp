/*
 * Finds statements that cannot run because an earlier statement in the same block never completes,
 * and reports the first one after each such ender. checkModel scans the direct children of the
 * blocks picked by the flow facts, pairing each ender with the first executed statement after it.
 * isExecuted decides both which children may become an ender and which may be reported. The pairs
 * are sorted before reporting, and cause words the message from the ender's node kind.
 */
#include "rules/lint_unreachable_code_rule.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "semantic/analysis.h"

using syntax::NodeId;
using syntax::NodeKind;

namespace {
// What no path runs into: declarations and markers, which are not executed where they stand.
bool isExecuted(const syntax::SyntaxTree& tree, NodeId n) {
    switch (tree.kind(n)) {
        case NodeKind::FunctionDecl:
        case NodeKind::TypeDecl:
        case NodeKind::EnumDecl:
        case NodeKind::Extern:
        case NodeKind::Visibility:
        case NodeKind::Strict:
        case NodeKind::Framework:
        case NodeKind::Import:
        case NodeKind::Include:
        case NodeKind::Incbin:
        case NodeKind::Module:
        case NodeKind::ModuleInfo:
        case NodeKind::Alias:
        case NodeKind::DefData:
        case NodeKind::Metadata:
        case NodeKind::Label:
        case NodeKind::Conditional:
        case NodeKind::Error:
            return false;
        // Only Local storage counts as executed, so a variable declaration of another storage
        // after a Return is passed over. The mask keeps other flag bits out of the comparison.
        case NodeKind::VarDecl: {
            const uint16_t storage = tree.flags(n) & syntax::flag::kStorageMask;
            return storage == syntax::flag::kLocal;
        }
        default:
            return syntax::SyntaxTree::IsStatement(tree.kind(n));
    }
}

// What makes the statement end its block, for the message.
std::string cause(const semantic::Analysis& analysis, NodeId n) {
    const syntax::SyntaxTree& tree = analysis.tree();
    switch (tree.kind(n)) {
        case NodeKind::Return:
            return "a Return";
        case NodeKind::Throw:
            return "a Throw";
        case NodeKind::Exit:
            return "an Exit";
        case NodeKind::Continue:
            return "a Continue";
        case NodeKind::End:
            return "an End";
        case NodeKind::Goto:
            return "a Goto";
        case NodeKind::If:
            return "an If whose every branch ends";
        case NodeKind::Select:
            return "a Select whose every branch ends";
        case NodeKind::Try:
            return "a Try whose every branch ends";
        case NodeKind::While:
        case NodeKind::Repeat:
            return "a loop that never ends";
        case NodeKind::ExprStmt: {
            // Relies on a first child having the id right after its parent: for `Fail(1)`, n + 1
            // is the Call and n + 2 its callee, while without a Call node n + 1 is already the
            // callee.
            NodeId callee = n + 1;
            if (tree.kind(callee) == NodeKind::Call) ++callee;
            return std::string("a call of `") + std::string(analysis.model().textOf(callee)) +
                   "`, which always throws";
        }
        default:
            return "a statement that ends the block";
    }
}
}  // namespace

void Lint_UnreachableCodeRule::checkModel(const SourceFile& file,
                                          const semantic::Analysis& analysis) {
    const syntax::SyntaxTree& tree = analysis.tree();
    const semantic::Flow& flow = analysis.flow();
    // What is unreachable and what ends the block before it, reported in source order once
    // every block has been looked at.
    std::vector<std::pair<NodeId, NodeId>> found;
    for (NodeId block : analysis.model().nodes(NodeKind::Block)) {
        if (!flow.holdsEnd(block)) continue;
        NodeId ender = syntax::kNoNode;
        bool reported = false;
        for (NodeId child : tree.children(block)) {
            if (ender == syntax::kNoNode) {
                // What goes on needs no closer look (labels, markers and declarations all do).
                if (!flow.completes(child) && isExecuted(tree, child)) ender = child;
                continue;
            }
            const NodeKind kind = tree.kind(child);
            // The search starts afresh here, since a jump can enter at a Label. In Return, A,
            // Label, B, Return, C both A and C are reported, which is why `reported` is cleared
            // too.
            if (kind == NodeKind::Label || kind == NodeKind::Conditional ||
                kind == NodeKind::Error || kind == NodeKind::Native) {
                ender = syntax::kNoNode;
                reported = false;
                continue;
            }
            // A declaration is skipped without a reset, so the statement after it is still
            // reported.
            if (!isExecuted(tree, child)) continue;
            // The ender stays the first one: Return, A, Throw, B gives the single pair (A,
            // Return).
            if (!reported) found.emplace_back(child, ender);
            reported = true;
        }
    }
    // Pairs compare by their first member, so the order is that of the unreachable statements'
    // ids.
    std::sort(found.begin(), found.end());
    for (const auto& [statement, ender] : found)
        reportAt(file, analysis, statement,
                 std::string("Unreachable code: it follows ") + cause(analysis, ender) +
                     " in the same block");
}
