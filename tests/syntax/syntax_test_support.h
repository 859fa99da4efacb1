// Parses a source text and shows its tree compactly, for tables of sources and their trees.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "lexer/t_lexer.h"
#include "syntax/parser.h"
#include "syntax/syntax_tree.h"

struct Parsed {
    TLexer lexer;
    syntax::SyntaxTree tree;
    explicit Parsed(const std::string& source) {
        lexer.InitWithSource(source);
        lexer.Run();
        tree = syntax::Parse(lexer);
    }
};

// `(Kind child child)`, a leaf as `Kind:text`, an operator as `Binary.Add`.
inline std::string Shape(const syntax::SyntaxTree& tree, const TLexer& lexer, syntax::NodeId n) {
    using syntax::NodeKind;
    const NodeKind kind = tree.kind(n);
    std::string out(syntax::KindName(kind));
    if (kind == NodeKind::Unary || kind == NodeKind::Binary || kind == NodeKind::Assign ||
        kind == NodeKind::Intrinsic) {
        out += '.';
        out += syntax::OpName(tree.op(n));
    }
    if (tree.children(n).empty()) {
        if (tree.lastToken(n) >= tree.firstToken(n) && kind != NodeKind::Block) {
            out += ':';
            out += tree.text(lexer, n);
        }
        return out;
    }
    out.insert(out.begin(), '(');
    for (syntax::NodeId c : tree.children(n)) {
        out += ' ';
        out += Shape(tree, lexer, c);
    }
    out += ')';
    return out;
}

// The statements of the file, one Shape each, separated by " | ".
inline std::string FileShape(const std::string& source) {
    Parsed p(source);
    const syntax::NodeId block = p.tree.child(p.tree.root(), 0);
    std::string out;
    for (syntax::NodeId s : p.tree.children(block)) {
        if (!out.empty()) out += " | ";
        out += Shape(p.tree, p.lexer, s);
    }
    return out;
}
