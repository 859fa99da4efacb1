// The semantic model: what a file's names refer to, the types of its declarations, its mode, and
// where its control flows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lexer/t_lexer.h"
#include "semantic/analysis.h"
#include "semantic/names.h"
#include "syntax/parser.h"

namespace {

using semantic::DeclKind;
using syntax::NodeId;
using syntax::NodeKind;

// A source lexed, parsed and modelled, kept together for the checks.
struct Modelled {
    explicit Modelled(std::string text) : source(std::move(text)) {
        lexer.InitWithSource(source);
        lexer.Run();
        tree = syntax::Parse(lexer);
        analysis = std::make_unique<semantic::Analysis>(lexer, tree);
    }

    const semantic::Model& model() const { return analysis->model(); }

    // The nth (from 0) Ident node whose text is `name`, as written.
    NodeId ident(const std::string& name, int nth = 0) const {
        for (NodeId n = 0; n < tree.size(); ++n)
            if (tree.kind(n) == NodeKind::Ident && model().textOf(n) == name && nth-- == 0)
                return n;
        return syntax::kNoNode;
    }

    // What the nth use of `name` refers to: "Local@3" (kind and line), "external" or "none".
    std::string target(const std::string& name, int nth = 0) const {
        const int d = model().resolved(ident(name, nth));
        if (d == semantic::Model::kExternal) return "external";
        if (d < 0) return "none";
        const semantic::Declaration& decl = model().declarations()[std::size_t(d)];
        static const char* const kinds[] = {"Local",     "Global",   "Const", "Field",
                                            "Parameter", "Function", "Type",  "Implicit"};
        return std::string(kinds[int(decl.kind)]) + "@" +
               std::to_string(lexer.GetToken(tree.firstToken(decl.name))->line);
    }

    const semantic::Declaration* declaration(const std::string& key) const {
        for (const semantic::Declaration& d : model().declarations())
            if (d.key == key) return &d;
        return nullptr;
    }

    std::string source;
    TLexer lexer;
    syntax::SyntaxTree tree;
    std::unique_ptr<semantic::Analysis> analysis;
};

TEST(NamesTest, KeysAndOneEdit) {
    EXPECT_EQ(NameKey("Count%"), "count");
    EXPECT_EQ(NameKey("name$"), "name");
    EXPECT_TRUE(OneEditApart("totl", "total"));
    EXPECT_TRUE(OneEditApart("total", "totla"));
    EXPECT_TRUE(OneEditApart("coutn", "count"));
    EXPECT_TRUE(OneEditApart("cat", "car"));
    EXPECT_FALSE(OneEditApart("total", "total"));
    EXPECT_FALSE(OneEditApart("tot", "total"));
    EXPECT_FALSE(OneEditApart("abcd", "badc"));
}

TEST(ModelTest, NamesResolveAsTheCompilerLooksThemUp) {
    const Modelled m(
        "Strict\n"
        "Global speed# = 1\n"                // 2
        "Type TBase\n"                       // 3
        "\tField Hits:Int\n"                 // 4
        "End Type\n"                         // 5
        "Type TShip Extends TBase\n"         // 6
        "\tField x:Int, speed:Float\n"       // 7
        "\tMethod Move(dx:Int)\n"            // 8
        "\t\tLocal x:Int = dx\n"             // 9
        "\t\tPrint X + SPEED + hits + .x\n"  // 10
        "\t\tFor Local i:Int = 0 To 3\n"     // 11
        "\t\t\tPrint i\n"                    // 12
        "\t\tNext\n"                         // 13
        "\t\tPrint i + Later()\n"            // 14
        "\tEnd Method\n"                     // 15
        "End Type\n"                         // 16
        "Function Later:Int()\n"             // 17
        "\tReturn speed\n"                   // 18
        "End Function\n");
    EXPECT_EQ(m.model().mode(), semantic::FileMode::Strict);
    EXPECT_EQ(m.target("X"), "Local@9");          // a local before the field, case ignored
    EXPECT_EQ(m.target("SPEED"), "Field@7");      // a field before the file's global
    EXPECT_EQ(m.target("hits"), "Field@4");       // along the Extends chain
    EXPECT_EQ(m.target("i"), "Local@11");         // the loop's own counter
    EXPECT_EQ(m.target("i", 1), "none");          // out of the loop, no counter
    EXPECT_EQ(m.target("Later"), "Function@17");  // declared further down
    EXPECT_EQ(m.target("speed"), "Global@2");     // a function sees no field
    // `.x` is the member, not the local.
    for (NodeId n = 0; n < m.tree.size(); ++n) {
        if (m.tree.kind(n) != NodeKind::Member || !m.tree.has(n, syntax::flag::kLeadingDot))
            continue;
        EXPECT_EQ(m.model().declarations()[std::size_t(m.model().resolved(n))].kind,
                  DeclKind::Field);
    }
    EXPECT_EQ(m.declaration("x")->reads, 1);
    EXPECT_EQ(m.declaration("dx")->reads, 1);
}

TEST(ModelTest, DeclarationsCarryTheirTypes) {
    const Modelled loose(
        "Local a%, b#, c!, d$, e, f:TList, g:Int Ptr\nFunction Proc()\nEnd Function\n");
    const std::vector<std::pair<std::string, std::string>> types = {
        {"a", "Int"}, {"b", "Float"}, {"c", "Double"},  {"d", "String"},
        {"e", "Int"}, {"f", "TList"}, {"g", "Int Ptr"}, {"proc", "Int"}};
    for (const auto& [key, type] : types)
        EXPECT_EQ(loose.model().typeOf(*loose.declaration(key)), type) << key;
    EXPECT_EQ(loose.model().mode(), semantic::FileMode::None);

    const Modelled strict("SuperStrict\nFunction Proc()\nEnd Function\n");
    EXPECT_EQ(strict.model().mode(), semantic::FileMode::SuperStrict);
    EXPECT_EQ(strict.model().typeOf(*strict.declaration("proc")), "");
}

TEST(ModelTest, OutsideStrictAnAssignmentDeclares) {
    const Modelled m("count = 1\nPrint count + other\n");
    EXPECT_EQ(m.target("count", 1), "Implicit@1");
    // Print is a function of a module this file does not see; other is declared nowhere.
    std::vector<std::string> unresolved;
    for (const auto& read : m.model().unresolvedReads())
        unresolved.emplace_back(m.model().textOf(read.ident));
    EXPECT_EQ(unresolved, (std::vector<std::string>{"Print", "other"}));
    const Modelled strict("Strict\ncount = 1\nPrint count\n");
    EXPECT_EQ(strict.target("count", 1), "none");
}

TEST(FlowTest, WhatEndsABlock) {
    struct Case {
        const char* source;
        bool bodyCompletes;
    };
    const Case cases[] = {
        {"Function F()\n\tReturn\nEnd Function\n", false},
        {"Function F()\n\tIf a Then Return\nEnd Function\n", true},
        {"Function F()\n\tIf a Then Return Else Throw b\nEnd Function\n", false},
        {"Function F()\n\tSelect a\n\tCase 1\n\t\tReturn\n\tDefault\n\t\tEnd\n\tEnd Select\nEnd "
         "Function\n",
         false},
        {"Function F()\n\tSelect a\n\tCase 1\n\t\tReturn\n\tEnd Select\nEnd Function\n", true},
        {"Function F()\n\tRepeat\n\tForever\nEnd Function\n", false},
        {"Function F()\n\tRepeat\n\t\tIf a Then Exit\n\tForever\nEnd Function\n", true},
        {"Function F()\n\tWhile True\n\tWend\nEnd Function\n", false},
        {"Function F()\n\tTry\n\t\tReturn\n\tCatch e:Object\n\t\tThrow e\n\tEnd Try\nEnd "
         "Function\n",
         false},
        {"Function F()\n?Win32\n\tReturn\n?\nEnd Function\n", true},
        {"Function F()\n\tReturn\n#again\nEnd Function\n", true},
    };
    for (const Case& c : cases) {
        const Modelled m(c.source);
        NodeId body = syntax::kNoNode;
        for (NodeId n = 0; n < m.tree.size() && body == syntax::kNoNode; ++n)
            if (m.tree.kind(n) == NodeKind::FunctionDecl)
                body = m.tree.childOfKind(n, NodeKind::Block);
        ASSERT_NE(body, syntax::kNoNode) << c.source;
        EXPECT_EQ(m.analysis->flow().completes(body), c.bodyCompletes) << c.source;
    }
}

TEST(FlowTest, FunctionsThatAlwaysThrowEndTheirCallers) {
    const Modelled m(
        "Function Fail(m$)\n\tThrow m\nEnd Function\nFunction Worse(m$)\n\tFail m\nEnd "
        "Function\nFunction Fine(m$)\n\tIf m Then Throw m\nEnd Function\n");
    EXPECT_EQ(m.analysis->flow().throwing(), (std::unordered_set<std::string>{"fail", "worse"}));
}

}  // namespace

namespace {

// The Include and Import lines a module is gathered from: BlitzMax files only, wherever a file's
// statements stand (an Extern block too), and whether a module is imported besides.
TEST(ModuleFactsTest, ReferencesAreTheIncludesAndTheImportsOfBlitzMaxFiles) {
    struct Case {
        const char* source;
        std::vector<std::string> includes;
        std::vector<std::string> imports;
        bool modules;
    };
    const Case cases[] = {
        {"Include \"a.bmx\"\nImport \"b.bmx\"\n", {"a.bmx"}, {"b.bmx"}, false},
        {"Import \"glue.c\"\nImport \"-lX11\"\nImport \"h.h\"\n", {}, {}, false},
        {"Import brl.linkedlist\n", {}, {}, true},
        {"Framework brl.standardio\nInclude \"parts/x.bmx\"\n", {"parts/x.bmx"}, {}, true},
        {"Extern\n\tInclude \"decls.bmx\"\nEnd Extern\n", {"decls.bmx"}, {}, false},
        {"?win32\nInclude \"w.bmx\"\n?linux\nInclude \"l.bmx\"\n?\n",
         {"w.bmx", "l.bmx"},
         {},
         false},
    };
    for (const Case& c : cases) {
        const Modelled m(c.source);
        const semantic::FileReferences references = semantic::ReferencesOf(m.lexer, m.tree);
        EXPECT_EQ(references.includes, c.includes) << c.source;
        EXPECT_EQ(references.imports, c.imports) << c.source;
        EXPECT_EQ(references.importsModules, c.modules) << c.source;
    }
}

}  // namespace
