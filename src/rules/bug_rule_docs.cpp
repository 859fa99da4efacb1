/*
 * Keeps the texts users read about the bug-finding rules in one constant table and offers two ways
 * into it. BugRuleDocs gives a view of the whole table in its written order, for a caller that
 * walks through the rules, while BugRuleDocOf searches the same table for one name and throws when
 * nothing matches. Both hand out references into the table rather than copies, so what a caller
 * gets stays valid for the whole run. Nothing is written after compilation, which means there is
 * no set-up call to make first and no lock to take.
 */
#include "rules/bug_rule_docs.h"

#include <string>
#include "core/errors.h"

namespace {
// Fields are named in the order BugRuleDoc declares them, as designated initializers require. A
// field left out still compiles and becomes false or an empty text, so a new entry needs all six
// checked by eye. Line breaks inside a raw `.doc` text are part of what is stored, and the
// characters `)"` would end it early. The examples are ordinary literals with tabs and line ends
// written as escapes; neighbouring pieces are joined with nothing between them, so the blank
// closing "\tEnd " is what makes "End Method" out of two pieces.
constexpr BugRuleDoc kDocs[] = {
    {.name = "lint/self_assignment",
     .enabled = true,
     .summary = "A variable or member is assigned to itself",
     .doc = R"(Finds an assignment whose two sides are the same variable or member, `x = x` or
`a.b = a.b`. The statement does nothing, so something else was meant: most often a parameter
named like a field, where `x = x` assigns the parameter to itself and leaves the field alone.
When the type has a field of that name, the message suggests `Self.x = x`.)",
     .offending = "Type TPoint\n\tField x:Int\n\tMethod Move(x:Int)\n\t\tx = x\n\tEnd "
                  "Method\nEnd Type\n",
     .mended = "Type TPoint\n\tField x:Int\n\tMethod Move(x:Int)\n\t\tSelf.x = x\n\tEnd "
               "Method\nEnd Type\n"},
    {.name = "lint/unreachable_code",
     .enabled = true,
     .summary = "A statement follows one that ends its block",
     .doc = R"(Finds the first statement after a `Return`, `Throw`, `Exit`, `Continue`, `End` or
`Goto` in the same block, after a loop that never ends, after an If or Select whose every branch
ends, and after a call of a function of the inspected files that always throws. That statement
never runs: clean-up placed after a `Throw` is the usual case. A label (`#name`) makes the code
after it reachable again, and nothing is concluded across a `?` line of conditional
compilation.)",
     .offending = "Function Load:Int(path:String)\n\tIf Not path\n\t\tThrow \"no path\"\n\t\t"
                  "Cleanup()\n\tEnd If\n\tReturn 1\nEnd Function\n",
     .mended = "Function Load:Int(path:String)\n\tIf Not path\n\t\tCleanup()\n\t\tThrow \"no "
               "path\"\n\tEnd If\n\tReturn 1\nEnd Function\n"},
    {.name = "lint/missing_return",
     .enabled = true,
     .summary = "A function with a declared return type never returns a value",
     .doc = R"(Finds a function or method that declares a return type (a sigil or `:Type`) but has
no `Return` with a value anywhere in its body, so every call gets 0 or Null. The function was
meant to hand something back and does not: the object it made, the count it took. Abstract
methods, Extern prototypes and bodies that always end in a `Throw` are left alone.)",
     .offending = "Function CreateBullet:TBullet(x:Float)\n\tLocal b:TBullet = New TBullet\n\t"
                  "b.x = x\nEnd Function\n",
     .mended = "Function CreateBullet:TBullet(x:Float)\n\tLocal b:TBullet = New TBullet\n\t"
               "b.x = x\n\tReturn b\nEnd Function\n"},
    {.name = "lint/self_comparison",
     .enabled = true,
     .summary = "A value is compared with itself",
     .doc = R"(Finds a comparison (`=`, `<>`, `<`, `>`, `<=`, `>=`) in a condition whose two sides
are the same expression. Its result is known before the program runs, so the condition was
meant to compare two different things: a typing slip such as `a.x = a.x` for `a.x = b.x`.)",
     .offending = "If a.x = a.x Then Collide(a, b)\n",
     .mended = "If a.x = b.x Then Collide(a, b)\n"},
    {.name = "lint/not_precedence",
     .enabled = true,
     .summary = "`Not a = b` is read as `(Not a) = b`",
     .doc = R"(Finds `Not` at the left of a comparison. `Not` binds tighter than the comparison, so
`Not a = b` compares `Not a` (0 or 1) with `b`, which is seldom what was meant. Write
`Not (a = b)` or `a <> b` for the other reading, or bracket `(Not a) = b` to keep this one.)",
     .offending = "If Not count = 0 Then Print \"some\"\n",
     .mended = "If count <> 0 Then Print \"some\"\n"},
    {.name = "lint/duplicate_case",
     .enabled = true,
     .summary = "A Case value repeats one of an earlier Case of the same Select",
     .doc = R"(Finds a literal or constant in a `Case` that an earlier `Case` of the same `Select`
already lists. The first match wins, so the later branch never runs for that value. Strings are
compared with letter case, as the program compares them: `"a"` and `"A"` are different
values.)",
     .offending = "Select key\nCase 1\n\tFire()\nCase 2, 1\n\tJump()\nEnd Select\n",
     .mended = "Select key\nCase 1\n\tFire()\nCase 2, 3\n\tJump()\nEnd Select\n"},
    {.name = "lint/duplicate_condition",
     .enabled = true,
     .summary = "An ElseIf condition repeats an earlier one of the same chain",
     .doc = R"(Finds an `ElseIf` (or `Else If`) whose condition is the same expression as an
earlier condition of the same If chain. The earlier branch takes every case the later one would,
so the later branch never runs: a condition was copied and not changed.)",
     .offending = "If x < 0\n\tLeft()\nElseIf x > 0\n\tRight()\nElseIf x < 0\n\tStop()\nEnd If\n",
     .mended = "If x < 0\n\tLeft()\nElseIf x > 0\n\tRight()\nElse\n\tStop()\nEnd If\n"},
    {.name = "lint/unused_local",
     .enabled = true,
     .summary = "A local variable is never read",
     .doc = R"(Finds a `Local` (or the variable of a `For Local` loop) that nothing reads: never
used at all, or only assigned. It is left over from an earlier version of the code, or the
value it holds was meant to be used and is not.)",
     .offending = "Function Area:Int(w:Int, h:Int)\n\tLocal unused:Int = w\n\tReturn w * h\nEnd "
                  "Function\n",
     .mended = "Function Area:Int(w:Int, h:Int)\n\tReturn w * h\nEnd Function\n"},
    {.name = "lint/unused_private",
     .enabled = true,
     .summary = "A Private function, global or constant is never used",
     .doc = R"(Finds a function, global or constant declared after `Private` at the top of a file
that nothing in the file or in the files it includes uses. Nothing outside can use it either,
so it is dead code. Extern declarations are left alone: they name what a library provides.)",
     .offending = "Private\nFunction Helper:Int()\n\tReturn 1\nEnd Function\nPublic\nFunction "
                  "Api:Int()\n\tReturn 2\nEnd Function\n",
     .mended = "Public\nFunction Api:Int()\n\tReturn 2\nEnd Function\n"},
    {.name = "lint/undefined_name",
     .enabled = true,
     .summary = "Outside Strict, a misspelt name silently becomes a new variable",
     .doc = R"(Outside Strict and SuperStrict, a name that was never declared is a new variable
holding 0, so a misspelling compiles and gives a wrong value. Finds a name that is read but
declared and assigned nowhere in its file and the files it includes, when a name declared or
assigned in the same scope is one edit away from it (`totl` beside `total`).)",
     .offending = "Local total = 0\nFor i = 1 To 10\n\ttotal = total + i\nNext\nPrint totl\n",
     .mended = "Local total = 0\nFor i = 1 To 10\n\ttotal = total + i\nNext\nPrint total\n"},
    {.name = "lint/missing_return_path",
     .enabled = false,
     .summary = "A typed function can fall off its end without a Return",
     .doc = R"(Finds a function or method with a declared return type where some path reaches the
end of the body without a `Return`. The compiler returns 0 or Null there, which is right as
often as not, so the rule is off by default; switch it on to make every result explicit.)",
     .offending = "Function Sign:Int(x:Int)\n\tIf x > 0 Then Return 1\n\tIf x < 0 Then Return "
                  "-1\nEnd Function\n",
     .mended = "Function Sign:Int(x:Int)\n\tIf x > 0 Then Return 1\n\tIf x < 0 Then Return "
               "-1\n\tReturn 0\nEnd Function\n"},
    {.name = "lint/shadowed_field",
     .enabled = false,
     .summary = "A local or parameter is named like a field of its type",
     .doc = R"(Finds a local or parameter of a method whose name is that of a field of its type or
of a type it extends. Inside the method the bare name means the local, so `x = x` and the like
silently miss the field. Many types name their constructor parameters after their fields on
purpose, so the rule is off by default.)",
     .offending = "Type TPoint\n\tField x:Int\n\tMethod Move(x:Int)\n\t\tSelf.x = x\n\tEnd "
                  "Method\nEnd Type\n",
     .mended = "Type TPoint\n\tField x:Int\n\tMethod Move(newX:Int)\n\t\tx = newX\n\tEnd "
               "Method\nEnd Type\n"},
    {.name = "lint/unused_parameter",
     .enabled = false,
     .summary = "A parameter is never read",
     .doc = R"(Finds a parameter of a function or method that its body never reads. Overriding,
abstract and Extern declarations are left alone, since their parameters are fixed by another
declaration. Callbacks often take parameters they do not need, so the rule is off by default.)",
     .offending = "Function Scale:Int(x:Int, factor:Int)\n\tReturn x * 2\nEnd Function\n",
     .mended = "Function Scale:Int(x:Int, factor:Int)\n\tReturn x * factor\nEnd Function\n"},
};
}  // namespace

// The order seen through the span is the order of the table: the ten rules that are on by default
// come first, then the three that are off. Inserting or moving an entry therefore changes the
// position of those after it, which matters to a caller that goes by index; BugRuleDocOf goes by
// name and is not affected. The elements are const, so a caller cannot change an entry for others.
std::span<const BugRuleDoc> BugRuleDocs() {
    // The array converts to a span that takes its length from the array type, so a new entry is
    // counted without a number to update here. Returning a view is sound because the table has
    // static storage; a span over a local array would dangle as soon as the function returned.
    return kDocs;
}

// Matches the full section name, letter case and "lint/" prefix included: "self_assignment" alone
// or "Lint/self_assignment" finds nothing and throws. Whole-name equality also keeps
// "lint/missing_return" apart from "lint/missing_return_path", which begins with the same
// characters, so a prefix test would not do here. The result is a reference to the table's own
// entry and may be kept, as may the views inside it.
const BugRuleDoc& BugRuleDocOf(std::string_view name) {
    // A plain walk from the front: "lint/not_precedence" is compared with four other names and
    // returned as the fifth entry. Should two entries share a name, the earlier one wins and the
    // later can be reached through BugRuleDocs alone. The loop variable has to stay a reference,
    // since it is what gets returned; a copy would be gone once the function ends.
    for (const BugRuleDoc& doc : kDocs)
        if (doc.name == name) return doc;
    // Reached when no entry matched, an empty name included. Throwing lets the function return a
    // reference with no null case for callers to test. The name is turned into a std::string first
    // because a string literal and a string_view cannot simply be added together.
    throw KnurlException("no documentation for rule " + std::string(name));
}
