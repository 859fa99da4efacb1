// Syntax errors: one error at the right line for each broken snippet, a message that names what
// was expected and found, recovery that reads on, and a nesting limit instead of a deep stack.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "syntax_test_support.h"

namespace {

struct Case {
    const char* source;
    int line;
    const char* message;
};

TEST(SyntaxErrors, EachBrokenSnippetGivesOneErrorAtItsLine) {
    const Case cases[] = {
        {"Function F()\n\tIf a\n\t\tx = 1\nEnd Function\n", 4,
         "Expected End If to close the If at line 2, found End Function"},
        {"For i = 1 To 3\n\tPrint i\n", 3,
         "Expected Next to close the For at line 1, found end of file"},
        {"Function F()\n\tWhile a\n\t\tx = 1\nEnd Function\n", 4,
         "Expected Wend to close the While at line 2, found End Function"},
        {"Function F()\n\tx = 1\n", 3,
         "Expected End Function to close the Function at line 1, found end of file"},
        // Types nest, so a missing End Type shows at the end of the file.
        {"Type TA\n\tField x:Int\nType TB\nEnd Type\n", 5,
         "Expected End Type to close the Type at line 1, found end of file"},
        {"Type TA\n\tMethod M()\n\t\tx = 1\n\tMethod N()\n\tEnd Method\nEnd Type\n", 4,
         "Expected End Method to close the Method at line 2, found Method"},
        {"x = 1\nEnd Select\n", 2, "End Select outside a Select"},
        {"x = f(1, (2 + 3)\ny = 2\n", 1, "Expected ) to close the ( at line 1, found end of line"},
        {"If a\n\tx = 1\nElse\n\tx = 2\nElse\n\tx = 3\nEnd If\n", 5,
         "Else after the Else of the If at line 1"},
        {"x = 1\nCase 2\n", 2, "Case outside a Select"},
        {"Select x\n\tPrint 1\n\tCase 1\nEnd Select\n", 2,
         "Expected Case, Default or End Select in the Select at line 1, found 'Print'"},
        {"Repeat\n\tx :+ 1\nFunction G()\nEnd Function\n", 5,
         "Expected Until or Forever to close the Repeat at line 1, found end of file"},
        {"Local = 3\n", 1, "Expected a name, found '='"},
        {"x = 1 +\n", 1, "Expected an expression, found end of line"},
        {"For i = 1 Upto 3\n\tPrint i\nNext\n", 1, "Expected To, Until or EachIn, found 'Upto'"},
        {"Next\n", 1, "Next without an open For"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        Parsed p(c.source);
        ASSERT_EQ(p.tree.errors().size(), 1u);
        EXPECT_EQ(p.tree.errors()[0].line, c.line);
        EXPECT_EQ(p.tree.errors()[0].message, c.message);
    }
}

TEST(SyntaxErrors, ParsingGoesOnAfterAnError) {
    // The broken statement is an Error node; the declarations after it are read.
    Parsed p("x = (1\nFunction F()\nEnd Function\nLocal a = 1 +\nType T\nEnd Type\n");
    EXPECT_EQ(p.tree.errors().size(), 2u);
    EXPECT_EQ(FileShape("x = (1\nFunction F()\nEnd Function\nLocal a = 1 +\nType T\nEnd Type\n"),
              "Error:x = (1 | (FunctionDecl Name:F ParameterList:() Block) | Error:Local a = 1 + "
              "| (TypeDecl Name:T Block)");
    // A broken header still lets the body be read as the body.
    Parsed header("For i = 1 Upto 3\n\tPrint i\nNext\n");
    EXPECT_EQ(header.tree.errors().size(), 1u);
}

std::string ReadFixture(const char* name) {
    std::ifstream in(std::string(KNURL_TEST_DIR) + "/fixtures/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SyntaxErrors, RemovingAnyClosingLineIsAnError) {
    const std::string source = ReadFixture("blocks.bmx");
    ASSERT_FALSE(source.empty());
    ASSERT_TRUE(Parsed(source).tree.errors().empty());
    std::vector<std::string> lines;
    std::stringstream in(source);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    const char* closers[] = {"End ", "Next", "Wend", "Until", "EndIf"};
    int removed = 0;
    for (size_t skip = 0; skip < lines.size(); ++skip) {
        const size_t text = lines[skip].find_first_not_of('\t');
        if (text == std::string::npos) continue;
        bool closing = false;
        for (const char* closer : closers)
            closing = closing || lines[skip].compare(text, std::strlen(closer), closer) == 0;
        if (!closing) continue;
        std::string without;
        for (size_t i = 0; i < lines.size(); ++i)
            if (i != skip) without += lines[i] + "\n";
        SCOPED_TRACE("without line " + std::to_string(skip + 1) + ": " + lines[skip]);
        EXPECT_GE(Parsed(without).tree.errors().size(), 1u);
        ++removed;
    }
    EXPECT_GE(removed, 12);
}

// Every child lies inside its parent's tokens, after its previous sibling, and its subtree ends
// within its parent's.
void ExpectWellFormed(const syntax::SyntaxTree& tree) {
    const std::vector<syntax::NodeId> parents = tree.parents();
    for (syntax::NodeId n = 1; n < tree.size(); ++n) {
        const syntax::NodeId parent = parents[size_t(n)];
        ASSERT_NE(parent, syntax::kNoNode);
        ASSERT_LE(tree.subtreeEnd(n), tree.subtreeEnd(parent));
        ASSERT_LE(tree.firstToken(parent), tree.firstToken(n)) << n;
        ASSERT_GE(tree.lastToken(parent), tree.lastToken(n)) << n;
    }
}

TEST(SyntaxTreeLayout, LargeTreesAreLaidOutAsSmallOnes) {
    // Enough nodes for the in-place layout, and Blocks far longer than a node's short span.
    std::string source = "Function F()\n";
    for (int i = 0; i < 40000; ++i)
        source += "\tIf a Then x = f(" + std::to_string(i) + ", b[1]) Else y :+ 1\n";
    source += "End Function\n";
    Parsed big(source);
    ASSERT_TRUE(big.tree.errors().empty());
    EXPECT_GT(big.tree.size(), 1 << 18);
    ExpectWellFormed(big.tree);
    const syntax::NodeId function = big.tree.child(big.tree.child(0, 0), 0);
    EXPECT_EQ(big.lexer.GetToken(big.tree.lastToken(function))->ToString(), "End Function");
    const syntax::NodeId body = big.tree.childOfKind(function, syntax::NodeKind::Block);
    EXPECT_EQ(big.tree.childCount(body), 40000);
    // The same statements in a small file give the same shape.
    const syntax::NodeId last = big.tree.lastChild(body);
    Parsed small("\tIf a Then x = f(39999, b[1]) Else y :+ 1\n");
    EXPECT_EQ(Shape(big.tree, big.lexer, last),
              Shape(small.tree, small.lexer, small.tree.child(small.tree.child(0, 0), 0)));
    ExpectWellFormed(Parsed(ReadFixture("blocks.bmx")).tree);
}

TEST(SyntaxTreeLayout, LongOperatorChainsKeepTheirShape) {
    // A node made in front of what was read moves it; long chains of `+`, `.m` and calls at
    // one place get room left in front instead. Their trees are what the short forms give.
    for (int n : {5, 40, 600}) {
        std::string sum = "x = t0";
        std::string sumShape = "Ident:t0";
        std::string members = "o";
        std::string membersShape = "Ident:o";
        std::string calls = "y = f";
        std::string callsShape = "Ident:f";
        for (int i = 1; i <= n; ++i) {
            const std::string k = std::to_string(i);
            sum += " + o.m" + k + "(1)[2]";
            sumShape = "(Binary.Add " + sumShape + " (Index (Call (Member Ident:o Name:m" + k +
                       ") Literal:1) Literal:2))";
            members += ".m" + k;
            membersShape = "(Member " + membersShape + " Name:m" + k + ")";
            calls += "(" + k + ")";
            callsShape = "(Call " + callsShape + " Literal:" + k + ")";
        }
        const std::string source = sum + "\n" + members + " 1, 2\n" + calls + "\n";
        EXPECT_EQ(FileShape(source),
                  "(Assign.Assign Ident:x " + sumShape + ") | (ExprStmt (Call " + membersShape +
                      " Literal:1 Literal:2)) | (Assign.Assign Ident:y " + callsShape + ")")
            << n;
        ExpectWellFormed(Parsed(source).tree);
    }
}

TEST(SyntaxTreeLayout, PackedNodesKeepEveryField) {
    // Nodes whose fields do not fit a packed node's bytes: spans and subtrees of hundreds, a
    // first token far from its neighbours', a For with both an operator and a flag, flags on a
    // kind that keeps an operator, a node that starts before the nodes ahead of it. Made as the
    // parser makes them: File > Block > leaves in preorder, `size` the subtree's nodes.
    using syntax::NodeKind;
    using syntax::SyntaxTree;
    constexpr int kLeaves = 298;
    constexpr int kLast = 200000;
    struct Leaf {
        NodeKind kind;
        int op, flags, first, last;
    };
    std::vector<Leaf> leaves;
    std::vector<SyntaxTree::Node> pre;
    pre.push_back(SyntaxTree::MakeNode(NodeKind::File, 0, 0, 0, kLast, kLeaves + 2));
    pre.push_back(SyntaxTree::MakeNode(NodeKind::Block, 0, 0, 0, kLast, kLeaves + 1));
    for (int i = 0; i < kLeaves; ++i) {
        const bool isFor = i % 2 == 1;
        Leaf leaf{isFor ? NodeKind::For : NodeKind::Literal,
                  int(isFor ? TokenKind::ToKw : TokenKind::NumberLit),
                  i % 3 == 0 ? syntax::flag::kForLocal : 0, 3 * i, 3 * i + i % 4};
        if (i == 150) leaf.first = leaf.last = 150000;
        // The farthest first token a node keeps in place, and one past it (its run begins at
        // leaf 190's).
        if (i == 200) leaf.first = leaf.last = 3 * 190 + 0x7FFE;
        if (i == 201) leaf.first = leaf.last = 3 * 190 + 0x7FFF;
        if (i == 151) leaf.last = leaf.first - 1;
        // Before the first token of the first node of its run of 64 (and after a For there).
        if (i == 70) leaf.first = leaf.last = 5;
        leaves.push_back(leaf);
        pre.push_back(
            SyntaxTree::MakeNode(leaf.kind, leaf.op, leaf.flags, leaf.first, leaf.last, 1));
    }
    SyntaxTree tree;
    tree.pack(pre.data(), pre.size());
    ASSERT_EQ(tree.size(), kLeaves + 2);
    EXPECT_EQ(tree.kind(0), NodeKind::File);
    EXPECT_EQ(tree.kind(1), NodeKind::Block);
    for (int n : {0, 1}) {
        EXPECT_EQ(tree.lastToken(n), kLast);
        EXPECT_EQ(tree.subtreeEnd(n), kLeaves + 2);
    }
    EXPECT_EQ(tree.childCount(1), kLeaves);
    for (int i = 0; i < kLeaves; ++i) {
        const syntax::NodeId n = i + 2;
        const Leaf& leaf = leaves[size_t(i)];
        EXPECT_EQ(tree.kind(n), leaf.kind) << i;
        EXPECT_EQ(tree.opToken(n), leaf.op) << i;
        EXPECT_EQ(tree.flags(n), leaf.flags) << i;
        EXPECT_EQ(tree.firstToken(n), leaf.first) << i;
        EXPECT_EQ(tree.lastToken(n), leaf.last) << i;
        EXPECT_EQ(tree.subtreeEnd(n), n + 1) << i;
    }
}

TEST(SyntaxLimits, DeepNestingIsOneErrorNotADeepStack) {
    const std::string brackets = "x = " + std::string(100000, '(') + "1\n";
    std::string ifsText;
    for (int i = 0; i < 100000; ++i)
        ifsText += "If a\n";
    const std::string ifs = ifsText;
    std::string unaryText = "x = ";
    for (int i = 0; i < 100000; ++i)
        unaryText += "Not ";
    const std::string unary = unaryText + "1\n";
    for (const std::string* source : {&brackets, &ifs, &unary}) {
        Parsed p(*source);
        ASSERT_EQ(p.tree.errors().size(), 1u);
        EXPECT_EQ(p.tree.errors()[0].message,
                  "Nesting deeper than 256 levels: the rest of the file is not read");
        ExpectWellFormed(p.tree);
    }
    // The limit leaves room for what real code does.
    std::string deep = "x = " + std::string(100, '(') + "1" + std::string(100, ')') + "\n";
    EXPECT_TRUE(Parsed(deep).tree.errors().empty());
}

TEST(SyntaxLimits, TheLimitFallsWhereEachLevelCounts) {
    // A lone operand is read by a shortcut, the others by the whole descent: each expression
    // inside the brackets counts one level, so the deepest brackets read differ by one.
    const struct {
        const char* inner;
        int deepest;
    } cases[] = {{"x", 255}, {"1", 255}, {"x + 0", 254}, {"f(x)", 254}, {"a[x]", 254}};
    for (const auto& c : cases) {
        for (int depth : {c.deepest, c.deepest + 1}) {
            const std::string open(size_t(depth), '('), close(size_t(depth), ')');
            EXPECT_EQ(Parsed("y = " + open + c.inner + close + "\n").tree.errors().size(),
                      depth > c.deepest ? 1u : 0u)
                << c.inner << " " << depth;
        }
    }
}

TEST(SyntaxTreeLayout, FuzzFindingsStayWellFormed) {
    // A marker at the end of a target's inactive region, and omitted arguments at the end of
    // the file, lie inside their parents.
    ExpectWellFormed(Parsed("If a Then b = 1; c = 2 Else d = 3\n?Win32\nx = f(1, (2 + 3)\n"
                            "Select x\nCase 1\nEnd Select\n")
                         .tree);
    ExpectWellFormed(Parsed("If q Vhen b = (1; c\n?Win32\nx ; fhct,\n").tree);
    ExpectWellFormed(Parsed("?Win32\nPrint 1\n").tree);
    // An Enum whose header breaks inside a single-line If: its empty Block lies after the last
    // token read, not at the next one.
    ExpectWellFormed(Parsed(ReadFixture("enum_in_single_line_if.fuzz")).tree);
}

TEST(SyntaxErrors, AScanCutShortAddsNoErrorOfItsOwnEnd) {
    // The lexical error is reported by the inspection; the tree does not add "end of file".
    Parsed p("Function F()\n\tx = \"open\n");
    EXPECT_TRUE(p.tree.errors().empty());
}

}  // namespace
