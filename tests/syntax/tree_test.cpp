// The tree of small sources, construct by construct, shown as nested (Kind children) forms.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "syntax/tree_printer.h"
#include "syntax_test_support.h"

namespace {

struct Case {
    const char* source;
    const char* shape;  // FileShape: the top-level statements, " | " between them
};

void ExpectShapes(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        Parsed p(c.source);
        EXPECT_TRUE(p.tree.errors().empty()) << p.tree.errors().front().message;
        EXPECT_EQ(FileShape(c.source), c.shape);
    }
}

TEST(SyntaxTree, Declarations) {
    ExpectShapes({
        {"Type TPoint Extends TShape Implements IDraw, IMove Abstract {doc=\"p\"}\n"
         "\tField x:Int, y:Int = 2\n\tMethod Draw() Abstract\n"
         "\tMethod Area:Float() Final {meta}\n\t\tReturn 1\n\tEnd Method\nEnd Type\n",
         "(TypeDecl Name:TPoint (Extends TypeRef:TShape) (Implements TypeRef:IDraw TypeRef:IMove) "
         "Metadata:{doc=\"p\"} (Block (VarDecl (Variable Name:x TypeRef::Int) (Variable Name:y "
         "TypeRef::Int Literal:2)) (FunctionDecl Name:Draw ParameterList:()) (FunctionDecl "
         "Name:Area TypeRef::Float ParameterList:() Metadata:{meta} (Block (Return Literal:1)))))"},
        {"Struct SVec<T>\n\tField a:T\nEndStruct\n",
         "(TypeDecl Name:SVec (TypeParameters Name:T) (Block (VarDecl (Variable Name:a "
         "TypeRef::T))))"},
        // An interface's methods have no body.
        {"Interface IDraw\n\tMethod Draw()\nEnd Interface\n",
         "(TypeDecl Name:IDraw (Block (FunctionDecl Name:Draw ParameterList:())))"},
        {"Enum EColor:Byte Flags\n\tRed = 1\n\tGreen, Blue\nEnd Enum\n",
         "(EnumDecl Name:EColor TypeRef::Byte (Block (EnumMember Name:Red Literal:1) (EnumMember "
         "Name:Green) (EnumMember Name:Blue)))"},
        // Extern prototypes: no body, a C name, C string sigils.
        {"Extern \"win32\"\n\tFunction MessageBoxA:Int(hwnd:Byte Ptr, text$z, kind:Int)="
         "\"MessageBoxA@16\"\n\tGlobal errno:Int\nEnd Extern\n",
         "(Extern Literal:\"win32\" (Block (FunctionDecl Name:MessageBoxA TypeRef::Int "
         "(ParameterList (Parameter Name:hwnd TypeRef::Byte Ptr) (Parameter Name:text "
         "TypeRef:$z) (Parameter Name:kind TypeRef::Int)) Literal:\"MessageBoxA@16\") (VarDecl "
         "(Variable Name:errno TypeRef::Int))))"},
        {"Local a%, b#, c!, d$, e:Byte Ptr Ptr, f:Int[,], g:TList = New TList\n",
         "(VarDecl (Variable Name:a TypeRef:%) (Variable Name:b TypeRef:#) (Variable Name:c "
         "TypeRef:!) (Variable Name:d TypeRef:$) (Variable Name:e TypeRef::Byte Ptr Ptr) "
         "(Variable Name:f TypeRef::Int[,]) (Variable Name:g TypeRef::TList (New "
         "TypeRef:TList)))"},
        {"Global cb:Int(x:Int), arr:Int[10]\n",
         "(VarDecl (Variable Name:cb (TypeRef (ParameterList (Parameter Name:x TypeRef::Int)))) "
         "(Variable Name:arr TypeRef::Int (TypeRef Literal:10)))"},
        {"Function Add:Int(a:Int, b:Int = 2, c:String Var) NoDebug\nEnd Function\n",
         "(FunctionDecl Name:Add TypeRef::Int (ParameterList (Parameter Name:a TypeRef::Int) "
         "(Parameter Name:b TypeRef::Int Literal:2) (Parameter Name:c TypeRef::String Var)) "
         "Block)"},
        {"Import brl.linkedlist\nImport \"file.bmx\"\nInclude \"inc.bmx\"\nFramework "
         "brl.standardio\nSuperStrict\nPrivate\nModuleInfo \"Version: 1\"\n",
         "(Import Name:brl.linkedlist) | (Import Literal:\"file.bmx\") | (Include "
         "Literal:\"inc.bmx\") | (Framework Name:brl.standardio) | Strict:SuperStrict | "
         "Visibility:Private | (ModuleInfo Literal:\"Version: 1\")"},
        // Metadata on a method.
        {"Type T\n\tMethod M() {doc=\"x\"}\n\tEnd Method\nEnd Type\n",
         "(TypeDecl Name:T (Block (FunctionDecl Name:M ParameterList:() Metadata:{doc=\"x\"} "
         "Block)))"},
    });
}

TEST(SyntaxTree, AssignmentsAndCalls) {
    ExpectShapes({
        {"a = 1\na :+ 2\na :Shl 1\na :Mod 3\na :~ 4\n",
         "(Assign.Assign Ident:a Literal:1) | (Assign.AddAssign Ident:a Literal:2) | "
         "(Assign.ShlAssign Ident:a Literal:1) | (Assign.ModAssign Ident:a Literal:3) | "
         "(Assign.XorAssign Ident:a Literal:4)"},
        // Calls without brackets; brackets that only open the first argument are its own.
        {"Print \"x\", 1\nobj.Update\nFoo()\nNew TFoo\nPrint (a + b) * 2\n",
         "(ExprStmt (Call Ident:Print Literal:\"x\" Literal:1)) | (ExprStmt (Call (Member "
         "Ident:obj Name:Update))) | (ExprStmt (Call Ident:Foo)) | (ExprStmt (New TypeRef:TFoo)) "
         "| (ExprStmt (Call Ident:Print (Binary.Mul (Paren (Binary.Add Ident:a Ident:b)) "
         "Literal:2)))"},
        // Two statements on one line with no separator.
        {"a = 1 b = 2\n", "(Assign.Assign Ident:a Literal:1) | (Assign.Assign Ident:b Literal:2)"},
    });
}

TEST(SyntaxTree, IfForms) {
    ExpectShapes({
        // Everything after the condition on its line, `;` statements too, belongs to it.
        {"If a Then b = 1; c = 2 Else d = 3\n",
         "(If Ident:a (Block (Assign.Assign Ident:b Literal:1) (Assign.Assign Ident:c "
         "Literal:2)) (Else (Block (Assign.Assign Ident:d Literal:3))))"},
        {"If a = 1 Print \"one\"; Print \"two\"\n",
         "(If (Binary.Eq Ident:a Literal:1) (Block (ExprStmt (Call Ident:Print Literal:\"one\")) "
         "(ExprStmt (Call Ident:Print Literal:\"two\"))))"},
        {"If a\n\tx = 1\nElseIf b\n\tx = 2\nElse If c\n\tx = 3\nElse\n\tx = 4\nEndIf\n",
         "(If Ident:a (Block (Assign.Assign Ident:x Literal:1)) (ElseIf Ident:b (Block "
         "(Assign.Assign Ident:x Literal:2))) (ElseIf Ident:c (Block (Assign.Assign Ident:x "
         "Literal:3))) (Else (Block (Assign.Assign Ident:x Literal:4))))"},
        {"If clas = 1\nElse If clas=Int Ptr Varptr bbArrayClass\nEnd If\n",
         "(If (Binary.Eq Ident:clas Literal:1) Block (ElseIf (Binary.Eq Ident:clas (Cast "
         "TypeRef:Int Ptr (VarPtr Ident:bbArrayClass))) Block))"},
        {"If value < -2147483648:Long Or value > 2147483647:Long Then Return\n",
         "(If (Binary.Or (Binary.Lt Ident:value (Unary.Negate (Literal TypeRef::Long))) "
         "(Binary.Gt Ident:value (Literal TypeRef::Long))) (Block Return:Return))"},
        // `If 1=0;End` is a single-line If whose statement is End.
        {"If 1=0;End\n", "(If (Binary.Eq Literal:1 Literal:0) (Block End:End))"},
    });
}

TEST(SyntaxTree, LoopsSelectTryAndJumps) {
    ExpectShapes({
        {"For Local i:Int = 0 Until 10 Step 2\nNext\nFor i = 1 To n\nNext\n"
         "For Local s:String = EachIn list\nNext\n",
         "(For (Variable Name:i TypeRef::Int) Literal:0 Literal:10 (Step Literal:2) Block) | "
         "(For Ident:i Literal:1 Ident:n Block) | (For (Variable Name:s TypeRef::String) "
         "Ident:list Block)"},
        {"While x < 10\n\tx :+ 1\nWend\nRepeat\n\tExit\nUntil done\nRepeat\n\tContinue\nForever\n",
         "(While (Binary.Lt Ident:x Literal:10) (Block (Assign.AddAssign Ident:x Literal:1))) | "
         "(Repeat (Block Exit:Exit) Ident:done) | (Repeat (Block Continue:Continue))"},
        {"Select x\n\tCase 1, 2\n\t\tPrint \"a\"\n\tCase 3\n\tDefault\n\t\tPrint \"z\"\nEnd "
         "Select\n",
         "(Select Ident:x (Case Literal:1 Literal:2 (Block (ExprStmt (Call Ident:Print "
         "Literal:\"a\")))) (Case Literal:3 Block) (Default (Block (ExprStmt (Call Ident:Print "
         "Literal:\"z\")))))"},
        {"Try\n\tThrow New TErr\nCatch e:TErr\n\tReturn\nFinally\n\tRelease h\nEnd Try\n",
         "(Try (Block (Throw (New TypeRef:TErr))) (Catch (Variable Name:e TypeRef::TErr) (Block "
         "Return:Return)) (Finally (Block (Release Ident:h))))"},
        {"#loop\nWhile True\n\tExit\nWend\nGoto loop\nDefData 1, 2\nReadData a, b\nRestoreData "
         "loop\nAssert a > 0, \"positive\"\nEnd\n",
         "(Label Name:loop) | (While Literal:True (Block Exit:Exit)) | (Goto Name:loop) | "
         "(DefData Literal:1 Literal:2) | (ReadData Ident:a Ident:b) | (RestoreData Name:loop) "
         "| (Assert (Binary.Gt Ident:a Literal:0) Literal:\"positive\") | End:End"},
    });
}

TEST(SyntaxTree, ExpressionsFollowTheCompilersPrecedence) {
    ExpectShapes({
        {"x = 1 + 2 * 3 ^ 4 - 5 Mod 2\n",
         "(Assign.Assign Ident:x (Binary.Sub (Binary.Add Literal:1 (Binary.Mul Literal:2 "
         "(Binary.Pow Literal:3 Literal:4))) (Binary.Mod Literal:5 Literal:2)))"},
        {"x = a | b & c ~ d\n",
         "(Assign.Assign Ident:x (Binary.BitOr Ident:a (Binary.BitXor (Binary.BitAnd Ident:b "
         "Ident:c) Ident:d)))"},
        // Not binds tighter than every binary operator, as in the compiler.
        {"x = a = b Or c < d And Not e\n",
         "(Assign.Assign Ident:x (Binary.Or (Binary.Eq Ident:a Ident:b) (Binary.And (Binary.Lt "
         "Ident:c Ident:d) (Unary.Not Ident:e))))"},
        {"x = -a ^ 2\n", "(Assign.Assign Ident:x (Binary.Pow (Unary.Negate Ident:a) Literal:2))"},
        {"x = a <> b Or a <= b Or a >= b\n",
         "(Assign.Assign Ident:x (Binary.Or (Binary.Or (Binary.Ne Ident:a Ident:b) (Binary.Le "
         "Ident:a Ident:b)) (Binary.Ge Ident:a Ident:b)))"},
        {"x = Int(y) + Byte Ptr Varptr z\n",
         "(Assign.Assign Ident:x (Binary.Add (Cast TypeRef:Int Ident:y) (Cast TypeRef:Byte Ptr "
         "(VarPtr Ident:z))))"},
        {"x = a[..2] + a[1, 2] + [1, 2]\n",
         "(Assign.Assign Ident:x (Binary.Add (Binary.Add (Slice Ident:a Literal:2) (Index "
         "Ident:a Literal:1 Literal:2)) (ArrayLit Literal:1 Literal:2)))"},
        // SizeOf with brackets takes what they hold; Len without them, all that follows.
        {"x = SizeOf(y) + Len s + Asc(\"a\")\n",
         "(Assign.Assign Ident:x (Binary.Add (Intrinsic.SizeOf Ident:y) (Intrinsic.Len "
         "(Binary.Add Ident:s (Intrinsic.Asc Literal:\"a\")))))"},
        {"x = Self.x + Super.y() + Null + True + Pi + $ff + %101 + 5!\n",
         "(Assign.Assign Ident:x (Binary.Add (Binary.Add (Binary.Add (Binary.Add (Binary.Add "
         "(Binary.Add (Binary.Add (Member Self:Self Name:x) (Call (Member Super:Super Name:y))) "
         "Literal:Null) Literal:True) Literal:Pi) Literal:$ff) Literal:%101) (Literal "
         "TypeRef:!)))"},
        {"x = TList<Int>.Create()\n",
         "(Assign.Assign Ident:x (Call (Member (TypeExpr (TypeRef TypeRef:Int)) Name:Create)))"},
        {"x = .field\n", "(Assign.Assign Ident:x (Member Name:field))"},
        // An array literal after Return is what it gives back, not an index of a name.
        {"Function f:String[]()\n\tReturn [\"a\"]\nEnd Function\n",
         "(FunctionDecl Name:f TypeRef::String[] ParameterList:() (Block (Return (ArrayLit "
         "Literal:\"a\"))))"},
        {"f = Function:Int(v:Int)\n\tReturn v\nEnd Function\n",
         "(Assign.Assign Ident:f (FunctionLit TypeRef::Int (ParameterList (Parameter Name:v "
         "TypeRef::Int)) (Block (Return Ident:v))))"},
        // Abs and Sgn are operators of legacy BlitzMax.
        {"f = Abs x + Sgn (y - 1)\n",
         "(Assign.Assign Ident:f (Binary.Add (Unary.Abs Ident:x) (Unary.Sgn (Paren (Binary.Sub "
         "Ident:y Literal:1)))))"},
    });
}

TEST(SyntaxTree, Ranges) {
    ExpectShapes({
        {"r = 1..4\n", "(Assign.Assign Ident:r (Range Literal:1. Literal:.4))"},
        {"r = ..^2\n", "(Assign.Assign Ident:r (Range (Unary.FromEnd Literal:2)))"},
        {"r = (..)\n", "(Assign.Assign Ident:r (Paren Range:..))"},
        {"r = f(1)..^g(2)\n",
         "(Assign.Assign Ident:r (Range (Call Ident:f Literal:1) (Unary.FromEnd (Call Ident:g "
         "Literal:2))))"},
        // Inside brackets `..` makes a slice, inside a call's brackets a range again.
        {"x = v[2..^4] + b[f(1..2)]\n",
         "(Assign.Assign Ident:x (Binary.Add (Slice Ident:v Literal:2. (Unary.FromEnd Literal:4)) "
         "(Index Ident:b (Call Ident:f (Range Literal:1. Literal:.2)))))"},
    });
}

TEST(SyntaxTree, SlicesWhoseNumbersTheScannerJoinsToTheDots) {
    // `1..n` scans as `1.` and `..`-less `.n`; `0..7` as `0.` and `.7`.
    ExpectShapes({
        {"x = a[1..n]\n", "(Assign.Assign Ident:x (Slice Ident:a Literal:1. Ident:n))"},
        {"x = a[0..7]\n", "(Assign.Assign Ident:x (Slice Ident:a Literal:0. Literal:.7))"},
        {"x = a[3..]\n", "(Assign.Assign Ident:x (Slice Ident:a Literal:3.))"},
    });
}

TEST(SyntaxTree, SoftKeywordsInAnyCaseAndTheirNearMisses) {
    // Words the scanner leaves as identifiers: digits and `_` in them, the shortest and the
    // longest, and words one letter off.
    ExpectShapes({
        {"x = Size_T(y)\n", "(Assign.Assign Ident:x (Cast TypeRef:Size_T Ident:y))"},
        {"x = SIZE_X(y)\n", "(Assign.Assign Ident:x (Call Ident:SIZE_X Ident:y))"},
        {"x = Int128(y)\n", "(Assign.Assign Ident:x (Cast TypeRef:Int128 Ident:y))"},
        {"x = Int129(y)\n", "(Assign.Assign Ident:x (Call Ident:Int129 Ident:y))"},
        {"x = FLOAT64(y)\n", "(Assign.Assign Ident:x (Cast TypeRef:FLOAT64 Ident:y))"},
        {"THROW e\n", "(Throw Ident:e)"},
        {"ThrowX e\n", "(ExprStmt (Call Ident:ThrowX Ident:e))"},
        {"ThreadedGlobal g\n", "(VarDecl (Variable Name:g))"},
        {"threadedglobalx = 1\n", "(Assign.Assign Ident:threadedglobalx Literal:1)"},
        {"x = aBs(y)\n", "(Assign.Assign Ident:x (Unary.Abs (Paren Ident:y)))"},
        {"x = Abx(y)\n", "(Assign.Assign Ident:x (Call Ident:Abx Ident:y))"},
        {"x = LEN s\n", "(Assign.Assign Ident:x (Intrinsic.Len Ident:s))"},
    });
}

TEST(SyntaxTree, ConditionalLinesAreMarkersInTheirBlock) {
    ExpectShapes({
        {"Function F()\n?Win32\n\tPrint \"win\"\n?Not Win32\n\tPrint \"other\"\n?\nEnd Function\n",
         "(FunctionDecl Name:F ParameterList:() (Block Conditional:?Win32 (ExprStmt (Call "
         "Ident:Print Literal:\"win\")) Conditional:?Not Win32 (ExprStmt (Call Ident:Print "
         "Literal:\"other\")) Conditional:?))"},
        // A region that cuts through a block: two headers for one body read as the program of
        // one target, with every marker kept.
        {"?Win32\nFunction F:Int(a:Int) \"win32\"\n?Not Win32\nFunction F:Int(a:Int)\n?\n"
         "\tReturn a\nEnd Function\n",
         "Conditional:?Win32 | Conditional:?Not Win32 | (FunctionDecl Name:F TypeRef::Int "
         "(ParameterList (Parameter Name:a TypeRef::Int)) (Block Conditional:? (Return "
         "Ident:a)))"},
    });
    // Comments between a line end and its `?`, a number before a comment and after a `..`
    // that joins two lines.
    ExpectShapes({
        {"x = 1 ' one\n' note\nRem\nEnd Rem\n?Win32\ny = 2 + .. ' joined\n 3\n?\n",
         "(Assign.Assign Ident:x Literal:1) | Conditional:?Win32 | (Assign.Assign Ident:y "
         "(Binary.Add Literal:2 Literal:3)) | Conditional:?"},
    });
    Parsed p("?Debug\nPrint 1\n?\n");
    ASSERT_EQ(p.tree.conditionals().size(), 2u);
    EXPECT_FALSE(p.tree.has(p.tree.conditionals()[0], syntax::flag::kConditionalEnd));
    EXPECT_TRUE(p.tree.has(p.tree.conditionals()[1], syntax::flag::kConditionalEnd));
}

TEST(SyntaxTree, NodesHoldTheirTokenRanges) {
    Parsed p("If a Then\n\tx = f(1, 2)\nEnd If\n");
    const syntax::SyntaxTree& t = p.tree;
    const syntax::NodeId stmt = t.child(t.child(t.root(), 0), 0);
    ASSERT_EQ(t.kind(stmt), syntax::NodeKind::If);
    EXPECT_EQ(p.lexer.GetToken(t.firstToken(stmt))->ToString(), "If");
    EXPECT_EQ(p.lexer.GetToken(t.lastToken(stmt))->ToString(), "End If");
    const syntax::NodeId call = t.child(t.child(t.child(stmt, 1), 0), 1);
    ASSERT_EQ(t.kind(call), syntax::NodeKind::Call);
    EXPECT_EQ(t.text(p.lexer, call), "f(1, 2)");
    EXPECT_EQ(t.declaredName(p.lexer, t.child(t.child(t.root(), 0), 0)), "");
    const std::vector<syntax::NodeId> parents = t.parents();
    EXPECT_EQ(parents[size_t(call)], t.child(t.child(stmt, 1), 0));
}

// The parse of the scanner's records, which takes plain tokens four at a time and soft words
// from the scanner's list, against the parse of the same tokens handed over one by one: the same
// tree, for statements of every length mixing soft words, numbers and ranges, comments and
// continuations, over more than one block of the scanner's records.
TEST(SyntaxTree, ScannerRecordsAndTokensByHandGiveOneTree) {
    const char* const lines[] = {
        "Local a:Int = 1, b:Size_T = 2 ' note\n",
        "x = s[1..n] + Len(t) + ABS(y)\n",
        "Return Exit\n",
        "Field f:UInt, g:Float64\n",
        "y = (a + 2.5) * SizeOf(b) ..\n  + 3\n",
        "If x Then Throw e Else Continue\n",
        "z = a[0..7] Rem inline\nEndRem\n",
        "Step = 4 : Flags = 5\n",
        "Interface I\nEnd Interface\n",
        "f(1, 2, 3, 4, 5, 6, 7)\n",
        "?Win32\nx = 1\n?\n",
        "z = 1.5 + .5 * $ff + %101 - 2 . 3 + a[4..]\n",
    };
    std::string source;
    for (unsigned at = 1; source.size() < 400000; at = at * 1103515245 + 12345)
        source += lines[(at >> 16) % std::size(lines)];
    Parsed scanned(source);
    ASSERT_GT(scanned.lexer.NumTokens(), 70000);
    TLexer byHand;
    byHand.InitWithSource(source);
    byHand.Run();
    std::vector<TToken> tokens;
    for (int i = 0; i < byHand.NumTokens(); ++i)
        tokens.push_back(*byHand.GetToken(i));
    byHand._tokens = std::move(tokens);
    const syntax::SyntaxTree tree = syntax::Parse(byHand);
    EXPECT_EQ(syntax::PrintTree(scanned.tree, scanned.lexer), syntax::PrintTree(tree, byHand));
    EXPECT_EQ(scanned.tree.errors().size(), tree.errors().size());
}

// A range that ends a chain of exactly kChainBeforeGap operators over a long operand made the
// chain's gap and left it open: free slots stood in the tree in front of the Range.
TEST(SyntaxTree, ARangeAfterAChainLeavesNoFreeSlots) {
    for (const char* source :
         {"x = f(a,b,c,d,e,f,g,h,i,j) + b + c + d..e\n", "r M b^^^4^^^^\xab^^\xbc^4..\xab.\xab"}) {
        SCOPED_TRACE(source);
        Parsed p(source);
        const std::string printed = syntax::PrintTree(p.tree, p.lexer);
        EXPECT_EQ(printed.find("? "), std::string::npos) << printed;
        EXPECT_NE(printed.find("Range"), std::string::npos) << printed;
    }
}

// A chain of operators is as deep as it is long: past the indent limit its lines keep one indent
// and say their depth, so the printout grows with the chain, not with its square.
TEST(SyntaxTree, PrintingADeepChainStopsIndentingAndShowsTheDepth) {
    std::string source = "x = a";
    for (int i = 0; i < 20000; ++i)
        source += " + a";
    Parsed p(source);
    std::vector<std::string> lines;
    size_t pieces = 0;
    std::string line;
    syntax::PrintTree(p.tree, p.lexer, [&](std::string_view piece) {
        ++pieces;
        for (char c : piece) {
            if (c != '\n') {
                line += c;
                continue;
            }
            lines.push_back(std::move(line));
            line.clear();
        }
    });
    EXPECT_GT(pieces, 1u);
    ASSERT_GT(lines.size(), 40000u);
    const std::string indent(2 * syntax::kDeepestIndent, ' ');
    // File, Block, Assign and its target come first: line k + 1 is the Binary at depth k.
    EXPECT_EQ(lines[size_t(syntax::kDeepestIndent) + 1], indent + "Binary Add 1:5");
    EXPECT_EQ(lines[size_t(syntax::kDeepestIndent) + 2], indent + "[65] Binary Add 1:5");
    EXPECT_EQ(lines[20002], indent + "[20001] Binary Add 1:5");
    for (const std::string& printed : lines)
        ASSERT_LE(printed.size(), indent.size() + 40) << printed;
}

}  // namespace
