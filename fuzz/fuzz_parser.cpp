// The parser over arbitrary bytes: every run ends, the tree is well formed (preorder, children
// inside their parents' subtrees and tokens), every error points at a token of the file, and
// printing the tree touches only the file's tokens.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "lexer/t_lexer.h"
#include "syntax/parser.h"
#include "syntax/tree_printer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TLexer lexer;
    lexer.InitWithSource(std::string_view(reinterpret_cast<const char*>(data), size));
    lexer.Run();
    const syntax::SyntaxTree tree = syntax::Parse(lexer);
    if (tree.empty() || tree.kind(0) != syntax::NodeKind::File) std::abort();
    if (tree.subtreeEnd(0) != tree.size()) std::abort();
    const std::vector<syntax::NodeId> parents = tree.parents();
    for (syntax::NodeId n = 1; n < tree.size(); ++n) {
        const syntax::NodeId parent = parents[size_t(n)];
        if (parent == syntax::kNoNode || tree.subtreeEnd(n) <= n) std::abort();
        if (tree.subtreeEnd(n) > tree.subtreeEnd(parent)) std::abort();
        if (tree.firstToken(n) < tree.firstToken(parent)) std::abort();
        if (tree.lastToken(n) > tree.lastToken(parent)) std::abort();
        if (tree.lastToken(n) < tree.firstToken(n) - 1) std::abort();
        if (tree.lastToken(n) >= lexer.NumTokens()) std::abort();
    }
    for (const syntax::SyntaxError& error : tree.errors())
        if (error.token < 0 || error.token > lexer.NumTokens() || error.message.empty())
            std::abort();
    (void)syntax::PrintTree(tree, lexer);
    return 0;
}
