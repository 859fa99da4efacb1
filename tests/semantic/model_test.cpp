// The semantic model: what a file's names refer to, the types of its declarations, its mode, and
// where its control flows.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "lexer/t_lexer.h"
#include "semantic/analysis.h"
#include "semantic/module_facts.h"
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

TEST(ModelTest, ANameTheFileDeclaresNowhereResolvesAlikeInEveryMode) {
    // Under Strict such a name is looked up only when asked; the answer is the walk's.
    const std::string body =
        "Type TShip Extends TForeign\n"  // a base this file cannot see
        "\tMethod Move()\n"
        "\t\tPrint missing\n"
        "\tEnd Method\n"
        "End Type\n"
        "Type TPlain\n"
        "\tMethod Move()\n"
        "\t\tPrint missing + Later\n"
        "\tEnd Method\n"
        "End Type\n"
        "Print missing\n"
        "Global Later:Int\n";
    for (const std::string mode : {"", "Strict\n", "SuperStrict\n"}) {
        const Modelled m(mode + body);
        EXPECT_EQ(m.target("missing", 0), "external") << mode;  // maybe a member of TForeign
        EXPECT_EQ(m.target("missing", 1), "none") << mode;      // the chain is known
        EXPECT_EQ(m.target("missing", 2), "none") << mode;
        EXPECT_EQ(m.target("Later"), mode.empty() ? "Global@12" : "Global@13") << mode;
    }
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
    // The callee has its Call as parent; `other`, the second operand, is a later child.
    ASSERT_EQ(m.model().unresolvedReads().size(), 2u);
    const NodeId call = m.model().unresolvedReads()[0].parent;
    ASSERT_NE(call, syntax::kNoNode);
    EXPECT_EQ(m.tree.kind(call), NodeKind::Call);
    EXPECT_EQ(m.model().unresolvedReads()[1].parent, syntax::kNoNode);
    const Modelled strict("Strict\ncount = 1\nPrint count\n");
    EXPECT_EQ(strict.target("count", 1), "none");
}

// Everything a model says of its file, as one text: each declaration with its key, kind, scope,
// flags and uses, each scope, and what every node refers to or declares.
std::string Fingerprint(const Modelled& m) {
    std::string out;
    for (const semantic::Declaration& d : m.model().declarations())
        out += std::string(d.key) + " " + std::to_string(int(d.kind)) + " " +
               std::to_string(d.scope) + " " + std::to_string(d.flags) + " " +
               std::to_string(d.reads) + "/" + std::to_string(d.writes) + "\n";
    for (const semantic::Scope& scope : m.model().scopes())
        out += "scope " + std::to_string(int(scope.kind)) + " " + std::to_string(scope.parent) +
               " " + std::to_string(scope.node) + "\n";
    for (NodeId n = 0; n < m.tree.size(); ++n)
        out += std::to_string(m.model().resolved(n)) + "," +
               std::to_string(m.model().declarationAt(n)) + " ";
    for (const NodeKind kind : {NodeKind::Block, NodeKind::Assign, NodeKind::FunctionDecl}) {
        out += '\n';
        out += std::to_string(m.model().nodes(kind).size());
    }
    return out;
}

// A model is built with the working tables the last one on its thread left behind: what it says
// must not depend on what was built before it, a larger file or a smaller one.
TEST(ModelTest, AModelDoesNotDependOnTheModelsBuiltBeforeItOnItsThread) {
    std::string large = "Type TBase\n";
    for (int i = 0; i < 40; ++i)
        large += "\tField f" + std::to_string(i) + ":Int\n";
    large += "End Type\nType TMore Extends TBase\n\tMethod M()\n\t\tf3 = f7 + Self.f9\n";
    for (int i = 0; i < 300; ++i)
        large += "\t\tLocal v" + std::to_string(i) + " = f1\n\t\tIf v" + std::to_string(i) +
                 " Then Print v" + std::to_string(i) + "\n";
    large += "\tEnd Method\nEnd Type\n";
    const std::string small =
        "Type TPoint\n\tField x, y\n\tMethod Move(dx)\n\t\tx :+ dx\n\t\tcount = count + "
        "1\n\tEnd Method\nEnd Type\nFunction f1()\n\tFor Local i = 1 To 3\n\t\ttotal = i\n\tNext\n"
        "End Function\n";
    // Fresh tables: each built first on a thread of its own.
    std::string firstLarge;
    std::string firstSmall;
    std::thread([&] { firstLarge = Fingerprint(Modelled(large)); }).join();
    std::thread([&] { firstSmall = Fingerprint(Modelled(small)); }).join();
    // Then one after the other on one thread, and while another model is alive.
    std::thread([&] {
        EXPECT_EQ(Fingerprint(Modelled(large)), firstLarge);
        EXPECT_EQ(Fingerprint(Modelled(small)), firstSmall);
        const Modelled kept(small);
        EXPECT_EQ(Fingerprint(Modelled(large)), firstLarge);
        EXPECT_EQ(Fingerprint(kept), firstSmall);
        EXPECT_EQ(Fingerprint(Modelled(small)), firstSmall);
    }).join();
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
TEST(ModuleFactsTest, AKeySetHoldsEachKeyOnceThroughItsGrowth) {
    // Enough keys to grow the table several times, each given twice, half with the hash that
    // FoldKeyInto makes along with the key.
    semantic::KeySet keys;
    semantic::KeySet backwards;
    std::vector<std::string> all;
    for (int i = 0; i < 5000; ++i)
        all.push_back("name" + std::to_string(i * 7919 % 100003));
    for (const std::string& key : all) {
        EXPECT_TRUE(keys.insert(key)) << key;
        char folded[64];
        const FoldedKey made = FoldKeyInto(folded, key);
        EXPECT_FALSE(keys.insert(std::string_view(folded, made.length), made.hash)) << key;
    }
    for (auto key = all.rbegin(); key != all.rend(); ++key)
        backwards.insert(*key);
    EXPECT_EQ(keys.size(), all.size());
    for (const std::string& key : all)
        EXPECT_EQ(keys.count(key), 1u) << key;
    for (const char* absent : {"", "name", "name5000x", "Name0"})
        EXPECT_EQ(keys.count(absent), 0u) << absent;
    EXPECT_EQ(semantic::KeySet().count("x"), 0u);
    // The same keys in another order are the same set; one key fewer is not.
    EXPECT_EQ(keys, backwards);
    semantic::KeySet fewer;
    for (std::size_t i = 1; i < all.size(); ++i)
        fewer.insert(all[i]);
    fewer.insert("other");
    EXPECT_FALSE(keys == fewer);
}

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

// An outline is read from the text alone and must hold everything the parse finds (a type it
// misses would be taken as declared nowhere): each source's parsed types and references are
// among its outline's, whatever the letter case and wherever they stand.
TEST(ModuleFactsTest, AnOutlineHoldsTheTypesAndReferencesTheParseFinds) {
    struct Case {
        const char* source;
        std::vector<std::string> references;  // the whole outline
        std::vector<std::string> typeNames;   // sorted
    };
    const Case cases[] = {
        {"Type TFoo Extends TBar\n\tField type:Int\nEnd Type\n", {}, {"tfoo"}},
        {"TYPE\tTLoud\nEndType\nstruct SPoint\nEnd Struct\nInterface IShape\nEnd Interface\n",
         {},
         {"ishape", "spoint", "tloud"}},
        {"Type TBox<T>\nEnd Type\nExtern\n\tType TNative\n\tEnd Type\nEnd Extern\n",
         {},
         {"tbox", "tnative"}},
        {"Import\"a.bmx\"\nimport \"glue.c\"\nImport brl.map\nInclude \"parts/x.inc\"\n",
         {"a.bmx", "parts/x.inc"},
         {}},
        {"?win32\nInclude \"w.bmx\"\n?\n' Type TNote in a comment\n", {"w.bmx"}, {"tnote"}},
        {"Local typed:Int = 1\nType_Of()\n", {}, {}},
    };
    for (const Case& c : cases) {
        const std::optional<semantic::FileOutline> outline = semantic::OutlineOf(c.source);
        ASSERT_TRUE(outline) << c.source;
        EXPECT_EQ(outline->references, c.references) << c.source;
        std::vector<std::string> names(outline->typeNames.begin(), outline->typeNames.end());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.typeNames) << c.source;
        const Modelled m(c.source);
        for (const semantic::TypeFacts& type : m.model().types())
            EXPECT_TRUE(outline->typeNames.count(type.key)) << type.key << " in " << c.source;
        const semantic::FileReferences parsed = semantic::ReferencesOf(m.lexer, m.tree);
        for (const auto* list : {&parsed.includes, &parsed.imports})
            for (const std::string& path : *list)
                EXPECT_NE(std::find(outline->references.begin(), outline->references.end(), path),
                          outline->references.end())
                    << path << " in " << c.source;
    }
    // A word continued onto the next line is not followed: the outline is not known.
    EXPECT_FALSE(semantic::OutlineOf("Type ..\n\tTSplit\nEnd Type\n"));
}

// Files by path, as a run's cache would give them, counting what is asked for.
class FakeSource : public semantic::FactsSource {
  public:
    std::map<std::string, semantic::FileFacts> facts;
    std::map<std::string, semantic::FileOutline> outlines;
    bool knowsOutlines = true;
    std::vector<std::string> whole, types;  // the paths asked for, in order

    std::shared_ptr<const semantic::FileFacts> factsOf(const std::string& path) override {
        whole.push_back(path);
        return find(path);
    }
    std::shared_ptr<const semantic::FileFacts> typesOf(const std::string& path) override {
        types.push_back(path);
        return find(path);
    }
    std::shared_ptr<const semantic::FileOutline> outlineOf(const std::string& path) override {
        if (!knowsOutlines) return nullptr;
        const auto found = outlines.find(path);
        return std::make_shared<const semantic::FileOutline>(
            found == outlines.end() ? semantic::FileOutline{} : found->second);
    }

  private:
    std::shared_ptr<const semantic::FileFacts> find(const std::string& path) const {
        const auto found = facts.find(path);
        if (found == facts.end()) return nullptr;
        return std::make_shared<const semantic::FileFacts>(found->second);
    }
};

// The file imports a.bmx, which includes p.bmx and imports b.bmx, which declares TBase. A type
// that no outline names is looked for without reading a file; one that is named is read for
// along the imports, an imported file's included part whole; without outlines every file is
// read, as before.
TEST(ModuleFactsTest, AnImportClosureIsReadOnlyForATypeItsOutlinesName) {
    FakeSource source;
    source.facts["a.bmx"].includes = {"p.bmx"};
    source.facts["a.bmx"].imports = {"b.bmx"};
    source.facts["p.bmx"];
    source.facts["b.bmx"].types.insert("tbase", semantic::TypeFacts{"tbase", "", {}});
    source.outlines["a.bmx"].references = {"p.bmx", "b.bmx"};
    source.outlines["b.bmx"].typeNames = {"tbase"};
    semantic::FileFacts own;
    own.imports = {"a.bmx"};

    const semantic::ModuleFacts module(source, "main.bmx", own);
    EXPECT_EQ(module.type("tgadget"), nullptr);
    EXPECT_TRUE(source.types.empty() && source.whole.empty());
    const semantic::TypeFacts* base = module.type("tbase");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->key, "tbase");
    EXPECT_EQ(source.types, (std::vector<std::string>{"a.bmx", "b.bmx"}));
    EXPECT_EQ(source.whole, std::vector<std::string>{"p.bmx"});

    FakeSource blind = source;
    blind.knowsOutlines = false;
    blind.types.clear();
    blind.whole.clear();
    const semantic::ModuleFacts unknown(blind, "main.bmx", own);
    EXPECT_EQ(unknown.type("tgadget"), nullptr);
    EXPECT_EQ(blind.types, (std::vector<std::string>{"a.bmx", "b.bmx"}));
}

}  // namespace
