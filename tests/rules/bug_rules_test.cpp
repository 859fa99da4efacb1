// The rules that read the syntax tree and the semantic model: for each, a table of sources that
// offend and sources that do not, the tricky cases of real code among them. Only the line and the
// message of each offense are compared; where the mark goes is the shared reportAt's business,
// tested once below.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "rule_harness.h"
#include "rules/lint_duplicate_case_rule.h"
#include "rules/lint_duplicate_condition_rule.h"
#include "rules/lint_missing_return_path_rule.h"
#include "rules/lint_missing_return_rule.h"
#include "rules/lint_not_precedence_rule.h"
#include "rules/lint_self_assignment_rule.h"
#include "rules/lint_self_comparison_rule.h"
#include "rules/lint_shadowed_field_rule.h"
#include "rules/lint_undefined_name_rule.h"
#include "rules/lint_unreachable_code_rule.h"
#include "rules/lint_unused_local_rule.h"
#include "rules/lint_unused_parameter_rule.h"
#include "rules/lint_unused_private_rule.h"

namespace {

using Hit = std::pair<int, std::string>;  // line, message

// One source text and the hits it must give. Lines count from 1 at the start of the text, so each
// \n in the literal moves on by one; an empty list means the rule must stay silent.
struct Case {
    const char* name;
    std::string source;
    std::vector<Hit> expected;
};

// The rule type cannot be deduced from the table, so each test names it. Hits are compared as a
// sequence: the order of reporting counts, not just the set of findings.
template <class Rule>
void ExpectHits(std::span<const Case> cases) {
    for (const Case& c : cases) {
        // A fresh rule for each case keeps anything a rule remembers about one source from
        // reaching the next. The check does not stop at a failure, so one run shows every failing
        // case by name.
        Rule rule;
        std::vector<Hit> hits;
        for (const Found& found : runRule(c.source, rule))
            hits.emplace_back(found.line, found.message);
        EXPECT_EQ(hits, c.expected) << c.name;
    }
}

const Case kSelfAssignment[] = {
    {"a parameter named like a field (tempest)",
     "Type TPoint\n\tField x#, y#\n\tMethod SetPointXY(x#, y#)\n\t\tx=x\n\t\ty = y\n\tEnd "
     "Method\nEnd "
     "Type\n",
     {{4, "`x` is assigned to itself; to set the field, write `Self.x = x`"},
      {5, "`y` is assigned to itself; to set the field, write `Self.y = y`"}}},
    {"a member of another object (digesteroids), case and sigils ignored",
     "Out.OwnedIcon = out.ownedicon\nn% = N\n",
     {{1, "`Out.OwnedIcon` is assigned to itself"}, {2, "`n%` is assigned to itself"}}},
    {"the field written both ways",
     "Type T\n\tField x:Int\n\tMethod M()\n\t\tSelf.x = x\n\tEnd Method\nEnd Type\n",
     {{4, "`Self.x` is assigned to itself"}}},
    {"clean: the field set from the parameter, different names, a compound assignment",
     "Type T\n\tField x:Int\n\tMethod M(x:Int)\n\t\tSelf.x = x\n\tEnd Method\nEnd Type\na = "
     "b\nx$ = y$\nx :+ x\n",
     {}},
    {"clean: each call may give another value", "a[f()] = a[f()]\nv = v.Next()\n", {}},
};

const Case kUnreachable[] = {
    {"clean-up after a Throw (d3d9max2d)",
     "Function F:Int()\n\tIf bad\n\t\tThrow \"failed\"\n\t\tReleaseNow()\n\t\tReturn\n\tEnd "
     "If\n\tReturn 1\nEnd Function\n",
     {{4, "Unreachable code: it follows a Throw in the same block"}}},
    {"only the first statement of a dead run, after each kind of end",
     "Function F()\n\tReturn\n\ta()\n\tb()\nEnd Function\nWhile x\n\tExit\n\tc()\nWend\nEnd\nd()\n",
     {{3, "Unreachable code: it follows a Return in the same block"},
      {8, "Unreachable code: it follows an Exit in the same block"},
      {11, "Unreachable code: it follows an End in the same block"}}},
    {"an If whose every branch ends, a loop that never ends",
     "Function F:Int()\n\tIf a Then Return 1 Else Return 2\n\tb()\nEnd Function\nRepeat\n\ta()\n"
     "Forever\nc()\n",
     {{3, "Unreachable code: it follows an If whose every branch ends in the same block"},
      {8, "Unreachable code: it follows a loop that never ends in the same block"}}},
    {"a call of a function of the file that always throws",
     "Function Fail(m$)\n\tThrow m\nEnd Function\nFunction F:Int()\n\tFail \"no\"\n\tReturn "
     "1\nEnd Function\n",
     {{6, "Unreachable code: it follows a call of `Fail`, which always throws in the same block"}}},
    {"clean: a single-line If with `; Return` holds the Return",
     "Function F()\n\tIf a Then b(); Return\n\tc()\nEnd Function\n",
     {}},
    {"clean: code after a `?` line, a label, a loop that can be left, a function after End",
     "Function F:Int()\n?Win32\n\tReturn 1\n?\n\tReturn 2\nEnd Function\nGoto skip\n#skip\na()\n"
     "Repeat\n\tIf x Then Exit\nForever\nb()\nEnd\nFunction G()\nEnd Function\n",
     {}},
    {"clean: a Return inside a Using body",
     "SuperStrict\nFunction F:Int(o:Object)\n\tUsing\n\t\tLocal s:TStream = TStream(o)\n\tDo\n"
     "\t\tReturn 0\n\tEnd Using\n\tReturn 1\nEnd Function\n",
     {}},
};

const Case kMissingReturn[] = {
    {"a factory that forgets its result (playershots)",
     "Type TBullet\n\tFunction CreateBullet:TBullet(x#)\n\t\tLocal b:TBullet = New "
     "TBullet\n\t\tb.x "
     "= x\n\t\tbullets.AddLast b\n\tEnd Function\nEnd Type\n",
     {{2,
       "`CreateBullet` declares the result type `TBullet` but never returns a value: every "
       "call gets Null"}}},
    {"a sigil, a bare Return",
     "Function Name$()\n\tIf x Then Return\n\tx = 1\nEnd Function\n",
     {{1,
       "`Name` declares the result type `String` but never returns a value: every call gets "
       "an empty string"}}},
    {"clean: returns, the default type, a stub, a throwing body, an unknown last call",
     "Function A:Int()\n\tReturn 1\nEnd Function\nFunction B()\n\tx = 1\nEnd Function\nFunction "
     "C:Int()\nEnd Function\nFunction D:Int()\n\tThrow \"no\"\nEnd Function\nFunction "
     "E:Int()\n\tx = 1\n\tInternalErr \"E\"\nEnd Function\n",
     {}},
    {"clean: abstract, overriding and Extern declarations",
     "Type TBase\n\tMethod Area:Int() Abstract\n\tMethod Size:Int()\n\t\tReturn 1\n\tEnd "
     "Method\nEnd Type\nType TSub Extends TBase\n\tMethod Size:Int()\n\t\tx = 1\n\tEnd "
     "Method\nEnd Type\nExtern\n\tFunction puts:Int(s$z)\nEnd Extern\n",
     {}},
    {"the value of a closure is its own",
     "Function F:Int()\n\tLocal g:Int() = Function:Int()\n\t\tReturn 1\n\tEnd Function\n\tg()\nEnd "
     "Function\n",
     {{1, "`F` declares the result type `Int` but never returns a value: every call gets 0"}}},
};

const Case kSelfComparison[] = {
    {"in an If and a While",
     "If a.x = A.X Then b()\nWhile n% < n\nWend\nIf p And q <> q Then c()\n",
     {{1, "`a.x = A.X` compares a value with itself: it is always true"},
      {2, "`n% < n` compares a value with itself: it is always false"},
      {4, "`q <> q` compares a value with itself: it is always false"}}},
    {"clean: different sides, calls, sigils of other names, outside a condition",
     "If a = b Then c()\nIf f() = f() Then c()\nIf h$ <> t$ Then c()\nx = (y = y)\n",
     {}},
    {"in source order: a Repeat's Until after its body, nested loops",
     "Repeat\n\tRepeat\n\t\tIf a = a Then b()\n\tUntil m >= m\n\tWhile k > k\n\tWend\nUntil n = "
     "n\n",
     {{3, "`a = a` compares a value with itself: it is always true"},
      {4, "`m >= m` compares a value with itself: it is always true"},
      {5, "`k > k` compares a value with itself: it is always false"},
      {7, "`n = n` compares a value with itself: it is always true"}}},
    {"a function literal in a condition: the rest of the outer one, then its own conditions",
     "If x(Function:Int(w:Int)\n\tIf w = w Then Return 1\nEnd Function) Or h = h Then Print 2\n",
     {{3, "`h = h` compares a value with itself: it is always true"},
      {2, "`w = w` compares a value with itself: it is always true"}}},
};

// Not binds tighter than a comparison, and the two readings can differ. With a.b = 5 and c = 3,
// (Not a.b) <> c compares 0 with 3 and is true, while Not (a.b <> c) is false. Only a Not at the
// left without brackets is reported; in a = Not b the reading is plain.
const Case kNotPrecedence[] = {
    {"Not at the left of a comparison",
     "If Not count = 0 Then Print 1\nx = Not a.b <> c\n",
     {{1, "`Not count = 0` is read as `(Not count) = 0`, not as `Not (count = 0)`"},
      {2, "`Not a.b <> c` is read as `(Not a.b) <> c`, not as `Not (a.b <> c)`"}}},
    {"clean: brackets, Not alone, Not on the right",
     "If Not (a = b) Then c()\nIf (Not a) = b Then c()\nIf Not a Then c()\nIf a = Not b Then "
     "c()\n",
     {}},
};

const Case kDuplicateCase[] = {
    {"a number again, by value, in the same Case or a later one",
     "Select k\nCase 1, 2\n\ta()\nCase $A, 1\n\tb()\nCase 10\nEnd Select\n",
     {{4, "`1` is already a value of the Case at line 2: this one is never chosen"},
      {6, "`10` is already a value of the Case at line 4: this one is never chosen"}}},
    {"strings and constants",
     "Select s\nCase \"a\"\nCase \"b\", \"a\"\nEnd Select\nSelect k\nCase KEY_UP\nCase "
     "key_up\nEnd Select\n",
     {{3, "`\"a\"` is already a value of the Case at line 2: this one is never chosen"},
      {7, "`key_up` is already a value of the Case at line 6: this one is never chosen"}}},
    {"clean: strings that differ in letter case, Cases of other builds, computed values",
     "Select s\nCase \"a\"\nCase \"A\"\nEnd Select\nSelect k\n?Win32\nCase 1\n?Linux\nCase "
     "1\n?\nEnd Select\nSelect True\nCase f()\nCase f()\nEnd Select\n",
     {}},
    {"a long Select: a hexadecimal and a negated zero again",
     "Select k\nCase 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17\n\ta()\nCase -3, "
     "$11, "
     "-(0), 0\nEnd Select\n",
     {{4, "`$11` is already a value of the Case at line 2: this one is never chosen"},
      {4, "`0` is already a value of the Case at line 4: this one is never chosen"}}},
};

const Case kDuplicateCondition[] = {
    {"an ElseIf and an Else If that repeat the first condition",
     "If x < 0\n\ta()\nElseIf x > 0\n\tb()\nElseIf X < 0\n\tc()\nElse If x > 0\n\td()\nEnd If\n",
     {{5, "`X < 0` repeats the condition at line 1: this branch never runs"},
      {7, "`x > 0` repeats the condition at line 3: this branch never runs"}}},
    {"clean: other conditions, calls, another chain, other builds",
     "If a\nElseIf b\nEnd If\nIf KeyHit(1)\nElseIf KeyHit(1)\nEnd If\nIf a\nEnd If\nIf a\nEnd "
     "If\nIf c\n?Win32\nElseIf d\n?Linux\nElseIf d\n?\nEnd If\n",
     {}},
};

const Case kUnusedLocal[] = {
    {"never used, only assigned, a loop counter",
     "Function F()\n\tLocal a:Int\n\tLocal b = 1\n\tb = 2\n\tFor Local i = 1 To 3\n\t\tPrint "
     "\"x\"\n\tNext\nEnd Function\n",
     {{2, "The local `a` is declared but never used"},
      {3, "The local `b` is assigned but never read"},
      {5, "The loop variable `i` is never read"}}},
    {"a local of an inner block is not the outer one",
     "Function F()\n\tLocal v = 1\n\tIf x\n\t\tLocal v = 2\n\t\tPrint v\n\tEnd If\nEnd Function\n",
     {{2, "The local `v` is assigned but never read"}}},
    {"clean: read in a closure, through Varptr, in an index, by a compound assignment",
     "Function F:Int()\n\tLocal n:Int = 2\n\tLocal g:Int(x:Int) = Function:Int(x:Int)\n\t\tReturn "
     "x "
     "+ n\n\tEnd Function\n\tLocal p:Int\n\tPoke Varptr p\n\tLocal a:Int[4]\n\ta[0] = 1\n\tLocal "
     "c:Int\n\tc :+ 1\n\tReturn g(1)\nEnd Function\n",
     {}},
    {"clean: a Using resource, a Catch variable, the main program's locals",
     "SuperStrict\nFunction F()\n\tUsing\n\t\tLocal s:TStream = OpenStream(\"f\")\n\tDo\n\t\tPrint "
     "1\n\tEnd Using\n\tTry\n\t\tG()\n\tCatch e:Object\n\tEnd Try\nEnd Function\nLocal top:Int = "
     "1\n",
     {}},
    {"clean: one name declared in alternative `?` regions",
     "Function F()\n?Win32\n\tLocal m:Int = 1\n?Not Win32\n\tLocal m:Int = 2\n?\n\tPrint "
     "m\nEnd Function\n",
     {}},
};

const Case kUnusedPrivate[] = {
    {"a private function, global and constant no line names",
     "SuperStrict\nPrivate\nFunction Helper:Int()\n\tReturn 1\nEnd Function\nGlobal "
     "cache:Int\nConst "
     "LIMIT:Int = 3\nPublic\nFunction Api:Int()\n\tReturn 2\nEnd Function\n",
     {{3, "The private function `Helper` is never used in its module"},
      {6, "The private global `cache` is never used in its module"},
      {7, "The private constant `LIMIT` is never used in its module"}}},
    {"clean: used anywhere, Extern, public, a file that is included",
     "SuperStrict\nPrivate\nFunction Helper:Int()\n\tReturn 1\nEnd Function\nExtern\n\tFunction "
     "c_only:Int()\nEnd Extern\nPublic\nFunction Api:Int()\n\tReturn helper()\nEnd Function\n",
     {}},
    {"clean: a part without a Strict line is included by another file",
     "Private\nFunction Helper:Int()\n\tReturn 1\nEnd Function\n",
     {}},
    {"a Private line in an Extern block carries on after it",
     "SuperStrict\nExtern\n\tPrivate\n\tFunction c_only:Int()\nEnd Extern\nFunction "
     "Helper:Int()\n\tReturn 1\nEnd Function\n",
     {{6, "The private function `Helper` is never used in its module"}}},
    {"many unused names at once; a member of that name counts as a use",
     "SuperStrict\nPrivate\nConst C1:Int = 1\nConst C2:Int = 2\nConst C3:Int = 3\nConst C4:Int = "
     "4\nConst C5:Int = 5\nConst C6:Int = 6\nConst C7:Int = 7\nConst C8:Int = 8\nConst C9:Int = "
     "9\nConst C10:Int = 10\nPublic\nFunction Api:Int(o:TApi)\n\tReturn o.c5 + o.C10%\nEnd "
     "Function\n",
     {{3, "The private constant `C1` is never used in its module"},
      {4, "The private constant `C2` is never used in its module"},
      {5, "The private constant `C3` is never used in its module"},
      {6, "The private constant `C4` is never used in its module"},
      {8, "The private constant `C6` is never used in its module"},
      {9, "The private constant `C7` is never used in its module"},
      {10, "The private constant `C8` is never used in its module"},
      {11, "The private constant `C9` is never used in its module"}}},
};

// Outside Strict an unknown name silently becomes a variable holding 0, so a slip such as totl
// goes unnoticed. The rule speaks only when a similar name is in reach, total or the parameter
// count here, and otherwise keeps quiet, as for unrelated. An assignment anywhere makes the name
// known, even one like totl3, a call is not a variable, and names as short as ac are too easily
// near another one. Under Strict nothing is reported.
const Case kUndefinedName[] = {
    {"a misspelt variable outside Strict",
     "Local total = 0\nFor i = 1 To 10\n\ttotal = total + i\nNext\nPrint totl\nFunction F(count)\n"
     "\tReturn coutn * 2\nEnd Function\n",
     {{5,
       "`totl` is declared and assigned nowhere, so it is a new variable holding 0; did you "
       "mean `total`?"},
      {7,
       "`coutn` is declared and assigned nowhere, so it is a new variable holding 0; did you "
       "mean `count`?"}}},
    {"clean: Strict, assigned elsewhere, a call, no near name, a short name",
     "Strict\nLocal total = 0\nPrint totl\n",
     {}},
    {"clean outside Strict",
     "Local total = 0\nPrint tota()\ntotl3 = 1\nPrint totl3\nPrint unrelated\nLocal "
     "ab\nPrint ac\n",
     {}},
};

// Sign returns for positive and negative values, but x = 0 passes both Ifs and runs off the end. A
// final Throw closes a path as well as a Return does. C never returns a value at all, which is the
// case of the missing return rule, so the two rules do not report the same function twice.
const Case kMissingReturnPath[] = {
    {"a path that falls off the end",
     "Function Sign:Int(x:Int)\n\tIf x > 0 Then Return 1\n\tIf x < 0 Then Return -1\nEnd "
     "Function\n",
     {{1, "`Sign` can reach its end without a Return, and then returns 0"}}},
    {"clean: every path returns or throws, or no value is ever returned",
     "Function A:Int(x:Int)\n\tIf x Then Return 1 Else Return 2\nEnd Function\nFunction "
     "B:Int(x:Int)\n\tIf x Then Return 1\n\tThrow \"no\"\nEnd Function\nFunction C:Int()\n\tx = "
     "1\nEnd Function\n",
     {}},
};

const Case kShadowedField[] = {
    {"a parameter and a local of a method, a field of the base",
     "Type TBase\n\tField speed:Int\nEnd Type\nType T Extends TBase\n\tField x:Int\n\tMethod "
     "M(x:Int)\n\t\tLocal speed:Int = x\n\tEnd Method\nEnd Type\n",
     {{6, "The parameter `x` hides the field of that name"},
      {7, "The local `speed` hides the field of that name"}}},
    {"clean: a function sees no field, other names",
     "Type T\n\tField x:Int\n\tFunction Create:T(x:Int)\n\tEnd Function\n\tMethod M(y:Int)\n\tEnd "
     "Method\nEnd Type\n",
     {}},
};

// A parameter is reported only if the signature is the method's own to change. An overriding
// method has to keep the parameters of its base, and TOther extends a type that is not in the
// file, so P might be overriding something. Abstract and Extern declarations have no body that
// could read a parameter.
const Case kUnusedParameter[] = {
    {"a parameter the body never reads",
     "Function Scale:Int(x:Int, factor:Int)\n\tReturn x * 2\nEnd Function\n",
     {{1, "The parameter `factor` is never read"}}},
    {"clean: overriding, abstract, a base this file cannot see, Extern",
     "Type TBase\n\tMethod M(a:Int)\n\t\tPrint a\n\tEnd Method\n\tMethod N(b:Int) Abstract\nEnd "
     "Type\nType TSub Extends TBase\n\tMethod M(a:Int)\n\tEnd Method\nEnd Type\nType TOther "
     "Extends "
     "TElsewhere\n\tMethod P(c:Int)\n\tEnd Method\nEnd Type\nExtern\n\tFunction f:Int(d:Int)\nEnd "
     "Extern\n",
     {}},
};

TEST(BugRulesTest, SelfAssignment) {
    ExpectHits<Lint_SelfAssignmentRule>(kSelfAssignment);
}
TEST(BugRulesTest, UnreachableCode) {
    ExpectHits<Lint_UnreachableCodeRule>(kUnreachable);
}
TEST(BugRulesTest, MissingReturn) {
    ExpectHits<Lint_MissingReturnRule>(kMissingReturn);
}
TEST(BugRulesTest, SelfComparison) {
    ExpectHits<Lint_SelfComparisonRule>(kSelfComparison);
}
TEST(BugRulesTest, NotPrecedence) {
    ExpectHits<Lint_NotPrecedenceRule>(kNotPrecedence);
}
TEST(BugRulesTest, DuplicateCase) {
    ExpectHits<Lint_DuplicateCaseRule>(kDuplicateCase);
}
TEST(BugRulesTest, DuplicateCondition) {
    ExpectHits<Lint_DuplicateConditionRule>(kDuplicateCondition);
}
TEST(BugRulesTest, UnusedLocal) {
    ExpectHits<Lint_UnusedLocalRule>(kUnusedLocal);
}
TEST(BugRulesTest, UnusedPrivate) {
    ExpectHits<Lint_UnusedPrivateRule>(kUnusedPrivate);
}
TEST(BugRulesTest, UndefinedName) {
    ExpectHits<Lint_UndefinedNameRule>(kUndefinedName);
}
TEST(BugRulesTest, MissingReturnPath) {
    ExpectHits<Lint_MissingReturnPathRule>(kMissingReturnPath);
}
TEST(BugRulesTest, ShadowedField) {
    ExpectHits<Lint_ShadowedFieldRule>(kShadowedField);
}
TEST(BugRulesTest, UnusedParameter) {
    ExpectHits<Lint_UnusedParameterRule>(kUnusedParameter);
}

// The mark: under the statement's tokens on its first line, in the line as shown with its tabs
// expanded; a file with a syntax error gets no finding from these rules.
TEST(BugRulesTest, MarksTheNodeAndSkipsBrokenFiles) {
    // At the top level there is no field to set, so the message lacks the hint about Self.
    Lint_SelfAssignmentRule rule;
    // The numbers are line, column and length. The tab expands to four blanks, which puts x at
    // column 5, and the length of 5 covers x = x but not the comment after it.
    EXPECT_EQ(runRule("\tx = x ' again\n", rule),
              (std::vector<Found>{{1, 5, 5, "`x` is assigned to itself", "    x = x ' again"}}));
    EXPECT_EQ(runRule("x = x\nIf a Then\n", rule), std::vector<Found>{});
}

}  // namespace
