/*
 * Turns a syntax tree into text in one walk, building each node's line in a shared buffer that
 * goes to the callback when full and once more at the end. The string overload runs the same walk
 * with a callback that appends. The tree holds token indexes, so the lexer passed in must be the
 * one they refer to.
 */
#include "syntax/tree_printer.h"

#include "lexer/t_lexer.h"

namespace syntax {
namespace {

// A leaf's text is shown up to this many bytes, on one line.
constexpr size_t kLongestText = 60;

bool HasOperator(NodeKind kind) {
    return kind == NodeKind::Unary || kind == NodeKind::Binary || kind == NodeKind::Assign ||
           kind == NodeKind::Intrinsic;
}

void AppendText(std::string& out, std::string_view text) {
    out += " `";
    size_t shown = 0;
    for (char c : text) {
        // Tests before counting, so 60 bytes print whole and a 61st becomes "...".
        if (shown++ == kLongestText) {
            out += "...";
            break;
        }
        out += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
    }
    out += '`';
}

}  // namespace

void PrintTree(const SyntaxTree& tree, const TLexer& lexer,
               const std::function<void(std::string_view)>& write) {
    if (tree.empty()) return;
    // What is gathered before it is handed on.
    constexpr size_t kPiece = 64 * 1024;
    std::string out;
    out.reserve(kPiece + 256);
    tree.forEach(tree.root(), [&](NodeId n, int depth) {
        // Depth 64 still gets a plain 128 spaces; depth 65 gets the same 128, then "[65] ".
        if (depth > kDeepestIndent) {
            out.append(size_t(kDeepestIndent) * 2, ' ');
            out += '[';
            out += std::to_string(depth);
            out += "] ";
        } else {
            out.append(size_t(depth) * 2, ' ');
        }
        const NodeKind kind = tree.kind(n);
        out += KindName(kind);
        if (HasOperator(kind)) {
            out += ' ';
            out += OpName(tree.op(n));
        }
        TokenRef first = lexer.GetToken(tree.firstToken(n));
        // A last token before the first marks an empty range, which gets no position.
        if (first && first->kind != TokenKind::Eof && tree.lastToken(n) >= tree.firstToken(n)) {
            out += ' ';
            out += std::to_string(first->line);
            out += ':';
            out += std::to_string(first->column);
            // A subtree ending at n + 1 holds only n itself, so this is a leaf.
            if (tree.subtreeEnd(n) == n + 1 && kind != NodeKind::File && kind != NodeKind::Block)
                AppendText(out, tree.text(lexer, n));
        }
        out += '\n';
        // Checked only after a full line, so no piece splits one.
        if (out.size() >= kPiece) {
            write(out);
            out.clear();
        }
    });
    if (!out.empty()) write(out);
}

std::string PrintTree(const SyntaxTree& tree, const TLexer& lexer) {
    std::string out;
    PrintTree(tree, lexer, [&](std::string_view piece) { out += piece; });
    return out;
}

}  // namespace syntax
