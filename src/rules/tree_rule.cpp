#include "rules/tree_rule.h"

#include <algorithm>

#include "lexer/source_file.h"
#include "lexer/t_lexer.h"
#include "lexer/t_token.h"
#include "semantic/analysis.h"
#include "semantic/names.h"
#include "semantic/token_text.h"

using syntax::NodeId;
using syntax::NodeKind;

namespace {
// How much of an expression a message quotes.
constexpr std::size_t kLongestQuote = 60;
}  // namespace

void TreeRule::reportAt(const SourceFile& file, const semantic::Analysis& analysis, NodeId node,
                        std::string message) {
    const TLexer& lexer = analysis.lexer();
    const syntax::SyntaxTree& tree = analysis.tree();
    const TokenRef first = lexer.GetToken(tree.firstToken(node));
    if (!first) return;
    const TokenRef last = lexer.GetToken(std::max(tree.lastToken(node), tree.firstToken(node)));
    const int line = first->line;
    const std::string_view text = file.getLine(line - 1);
    int byteLength = int(first->ToString().size());
    if (last && last->line == line && last->_to() && first->_from() && last->_to() > first->_from())
        byteLength = int(last->_to() - first->_from());
    byteLength = std::min(byteLength, std::max(int(text.size()) - (first->column - 1), 0));
    report(file, Severity::Convention, std::move(message),
           {.line = line, .byteColumn = first->column, .byteLength = byteLength});
}

bool MadeTokenView(const TLexer& lexer, int index, std::string_view& text) {
    // Outside the tokens, or a token without bytes of its own (a line end, say): made.
    const TokenRef token = lexer.GetToken(index);
    if (!token) return false;
    text = token->ToString();
    return true;
}

namespace {
// Whether tokens `a` and `b` are the same as the compiler reads them: strings as written, other
// tokens as names.
bool sameToken(const TLexer& lexer, int a, int b) {
    if (lexer._tokens.empty() && lexer._lexer) {
        // Two tokens with bytes of their own, read from the scanner's records.
        const Scanner& scanner = *lexer._lexer;
        if (a >= 0 && b >= 0 && a < scanner.tokenCount() && b < scanner.tokenCount()) {
            const PackedToken& x = scanner.blockOf(a)[a & int(Scanner::kBlockSize - 1)];
            const PackedToken& y = scanner.blockOf(b)[b & int(Scanner::kBlockSize - 1)];
            if (x.kind != y.kind) return false;
            if (x.size != PackedToken::kIrregular && y.size != PackedToken::kIrregular &&
                x.size > 1 && y.size > 1 && x.kind != TokenKind::Invalid &&
                x.kind != TokenKind::Newline && x.kind != TokenKind::Eof) {
                const char* text = scanner.bufferStart();
                const std::string_view first(text + x.start, std::size_t(x.size) - 1);
                const std::string_view second(text + y.start, std::size_t(y.size) - 1);
                return x.kind == TokenKind::StringLit ? first == second : SameKey(first, second);
            }
        }
    }
    const TokenKind kind = lexer.KindOf(a);
    if (kind != lexer.KindOf(b)) return false;
    std::string_view x;
    std::string_view y;
    if (!TokenView(lexer, a, x) || !TokenView(lexer, b, y)) return false;
    return kind == TokenKind::StringLit ? x == y : SameKey(x, y);
}

bool sameTokens(const TLexer& lexer, int a, int aLast, int b, int bLast) {
    if (aLast - a != bLast - b) return false;
    for (; a <= aLast; ++a, ++b)
        if (!sameToken(lexer, a, b)) return false;
    return true;
}
}  // namespace

namespace {
// Whether node `n` is the sigil of an Ident (`n%`): no part of the name, as the compiler sees it.
bool isSigil(const syntax::SyntaxTree& tree, NodeId n) {
    return n > 0 && tree.kind(n) == NodeKind::TypeRef && tree.kind(n - 1) == NodeKind::Ident &&
           tree.subtreeEnd(n - 1) > n;
}

// The next node of a preorder walk of a subtree that passes over the sigils of names.
NodeId nextNode(const syntax::SyntaxTree& tree, NodeId n) {
    ++n;
    while (n < tree.size() && isSigil(tree, n))
        n = tree.subtreeEnd(n);
    return n;
}

// How many children a node has, sigils left out.
int childrenOf(const syntax::SyntaxTree& tree, NodeId n) {
    int count = 0;
    for (NodeId child : tree.children(n))
        count += isSigil(tree, child) ? 0 : 1;
    return count;
}
}  // namespace

bool SameShapeAndTokens(const semantic::Analysis& analysis, NodeId a, NodeId b) {
    const syntax::SyntaxTree& tree = analysis.tree();
    // The walk below compares the first tokens of nodes with tokens first: most pairs that
    // differ do there, found without it.
    if (tree.lastToken(a) >= tree.firstToken(a) &&
        !sameToken(analysis.lexer(), tree.firstToken(a), tree.firstToken(b)))
        return false;
    const NodeId aEnd = tree.subtreeEnd(a);
    const NodeId bEnd = tree.subtreeEnd(b);
    NodeId x = a;
    NodeId y = b;
    // Both walks in step: the same kinds, operators, flags and numbers of children in preorder
    // give the same shape.
    for (; x < aEnd && y < bEnd; x = nextNode(tree, x), y = nextNode(tree, y)) {
        const NodeKind kind = tree.kind(x);
        if (kind != tree.kind(y) || tree.op(x) != tree.op(y) || tree.flags(x) != tree.flags(y))
            return false;
        if (kind == NodeKind::Call || kind == NodeKind::New || kind == NodeKind::FunctionLit ||
            kind == NodeKind::Error)
            return false;
        const int xChildren = childrenOf(tree, x);
        if (xChildren != childrenOf(tree, y)) return false;
        // A leaf by all its tokens; any other node by its first (the name of an Ident).
        const bool leaf = xChildren == 0 && kind != NodeKind::Ident;
        const int xLast = leaf ? tree.lastToken(x) : tree.firstToken(x);
        const int yLast = leaf ? tree.lastToken(y) : tree.firstToken(y);
        if (!sameTokens(analysis.lexer(), tree.firstToken(x), xLast, tree.firstToken(y), yLast))
            return false;
    }
    return x >= aEnd && y >= bEnd;
}

bool ConditionalBetween(const syntax::SyntaxTree& tree, NodeId a, NodeId b) {
    const std::vector<NodeId>& marks = tree.conditionals();
    const auto at = std::lower_bound(marks.begin(), marks.end(), a);
    return at != marks.end() && *at < tree.subtreeEnd(b);
}

std::string_view NodeText(const semantic::Analysis& analysis, NodeId node) {
    const TLexer& lexer = analysis.lexer();
    if (lexer._tokens.empty() && lexer._lexer) {
        const syntax::SyntaxTree& tree = analysis.tree();
        const int first = tree.firstToken(node);
        const int last = tree.lastToken(node);
        const std::string_view a = semantic::TokenText(lexer, first);
        const std::string_view b = last == first ? a : semantic::TokenText(lexer, last);
        // A token without bytes of its own (or a span that runs backwards) is left to the model.
        if (a.data() && b.data() && a.data() <= b.data() + b.size())
            return std::string_view(a.data(), std::size_t(b.data() + b.size() - a.data()));
    }
    return analysis.model().textOf(node);
}

std::string Quoted(const semantic::Analysis& analysis, NodeId node) {
    std::string text(analysis.model().textOf(node));
    for (char& c : text)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    if (text.size() > kLongestQuote) text = text.substr(0, kLongestQuote) + "...";
    return text;
}

std::string Ticked(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '`';
    quoted += text;
    quoted += '`';
    return quoted;
}
