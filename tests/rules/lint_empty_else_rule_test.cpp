/*
 * Checks on short BlitzMax snippets when an `Else` counts as having no body: blank lines before
 * `End If` leave it empty, while a comment or a statement fills it, and text that ends before any
 * `End If` yields no offense.
 */
#include "rules/lint_empty_else_rule.h"

#include <gtest/gtest.h>

#include <vector>

#include "rule_harness.h"

namespace {

// Position only: no mark and no excerpt.
Found emptyElse(int line, int column) {
    return {line, column, 0, "Avoid `Else` statements without a body", ""};
}

// An empty list means the rule must stay silent. Otherwise the position is that of `Else` itself:
// in `If a Then b() Else End If` it starts at character 15.
const RuleCase kCases[] = {
    {"Else, blank lines, End If", "If a Then\n\tb()\nElse\n\n\nEnd If\n", {emptyElse(3, 1)}},
    {"EndIf and endif, indented",
     "If a\n\tb()\n\tElse\n\tEndIf\nIf c\nELSE\nendif\n",
     {emptyElse(3, 2), emptyElse(6, 1)}},
    {"Else End If on one line", "If a Then b() Else End If\n", {emptyElse(1, 15)}},
    {"one-line If Then Else", "If a Then b Else c\nIf x% > 0 Then y% :+ 1 Else y% :- 1\n", {}},
    {"Else If is two tokens, ElseIf one; neither triggers",
     "If a\n\tb()\nElse If c\nEnd If\nIf a\nElseIf c\nEndIf\n",
     {}},
    {"a comment makes the branch non-empty", "If a\n\tb()\nElse\n\t' nothing yet\nEnd If\n", {}},
    {"a statement in the branch", "If a\nElse\n\tc()\nEndIf\n", {}},
    {"End  If with two blanks is no End If", "If a\nElse\nEnd  If\n", {}},
    {"Else at the end of the text", "If a\nElse\n", {}},
    {"a Select's Default is no Else", "Select a\nCase 1\nDefault\nEnd Select\n", {}},
};

TEST(EmptyElseRuleTest, Cases) {
    ExpectRuleCases<Lint_EmptyElseRule>(kCases);
}

}  // namespace
