/*
 * Checks a BlitzMax style rule that wants a blank on both sides of a binary +, -, * or /. Tables
 * of sources go through ExpectRuleCases, which holds the rule's findings against the expected
 * ones, or through fixedBy, which gives the repaired text. Two tests in between call the rule's
 * own predicates: one decides by token kind alone, the other by the characters beside a column.
 * Telling a sign from an operator takes the surrounding tokens, so whole sources cover that.
 * Findings and fixes part at a line's end, where a missing blank is reported but not filled in.
 */
#include "rules/style_space_around_operator_rule.h"

#include <gtest/gtest.h>

#include <vector>

#include "lexer/t_token.h"
#include "rule_harness.h"

namespace {

// Columns start at 1 and count in the excerpt, where a tab has become four blanks wherever it
// stands. In `\ta = b*c` the star is the seventh character as stored, and the tab adds three more,
// hence column 10.
Found around(int line, int column, const char* op, const char* excerpt) {
    // The std::string has to come first: a literal plus `op` would be a sum of two pointers, which
    // does not compile.
    return {line, column, 1, std::string("Space missing from around `") + op + "` operator",
            excerpt};
}

// Each row is a name, a source and the findings in source order, with an empty list where the rule
// must stay silent. `x = a /\tb` is reported although its excerpt shows blanks after the slash, so
// the test for a blank cannot run on the expanded text. The `<` in `x<0` brings no finding, as
// comparisons are outside the rule.
const RuleCase kCases[] = {
    {"plus without blanks", "SuperStrict\n\n' sum\na = b+c\n", {around(4, 6, "+", "a = b+c")}},
    {"blanks on both sides", "a = b + c\nx = y - z\nw = u * v / t\n", {}},
    {"tab before moves the column", "\ta = b*c\n", {around(1, 10, "*", "    a = b*c")}},
    {"compound assignments and ++ are not operators", "x :- 1\ni :+ 1\nn :* 2\nk :/ 2\n", {}},
    {"blank missing after", "a = b +c\n", {around(1, 7, "+", "a = b +c")}},
    {"blank missing before", "a = b+ c\n", {around(1, 6, "+", "a = b+ c")}},
    {"a tab is not a blank", "x = a /\tb\n", {around(1, 7, "/", "x = a /    b")}},
    {"operator at the end of a line", "x = 1 +\n", {around(1, 7, "+", "x = 1 +")}},
    {"two on one line",
     "x% = a*b-c\n",
     {around(1, 7, "*", "x% = a*b-c"), around(1, 9, "-", "x% = a*b-c")}},
    {"one-line If with a negated value",
     "If x<0 Then x = -x Else x = x*2\n",
     {around(1, 30, "*", "If x<0 Then x = -x Else x = x*2")}},
    {"strings and comments are not looked into", "s$ = \"a+b\" ' x-y\nRem\nc = a*b\nEnd Rem\n", {}},
    {"continued line is checked on its own line",
     "x = a + ..\n\t\tb*2\n",
     {around(2, 10, "*", "        b*2")}},
    {"conditional block lines are plain lines",
     "?Win32\nx = w/2\n?\n",
     {around(2, 6, "/", "x = w/2")}},
};

TEST(SpaceAroundOperatorRuleTest, Cases) {
    ExpectRuleCases<Style_SpaceAroundOperatorRule>(kCases);
}

// A + or - is a sign, and not reported, after nothing on its line, an operator, a comparison, a
// compound assignment, an opening bracket, a comma, a semicolon or a keyword that an expression
// follows, and as the first argument of a call without brackets.
TEST(SpaceAroundOperatorRuleTest, SignsAreNotReported) {
    // For a call without brackets the blanks decide: `Move -1, 2` has one before the minus and
    // none after it, and Move is the first word of its statement. A statement may also begin after
    // a colon or Then, so those forms are listed too.
    for (const char* sign : {"Local a:Int = -1",
                             "For i = 9 To 0 Step -1",
                             "x = a * -1",
                             "Return -1",
                             "f([1, -2])",
                             "x = (-a)",
                             "+ 1",
                             "x :+ -1",
                             "If a <> -1 Then b = -1 Else b = +1",
                             "x = a < -1 Or b > -1 And c >= -2 Or d <= -2",
                             "x = a / -b ^ -c ~ -d & -e | -f",
                             "x = Not -a Mod -b Shl -c Shr -d Sar -e",
                             "Select x\nCase -1\nEnd Select",
                             "Repeat\nUntil -a\nWhile -a\nWend",
                             "If -a Then",
                             "If a\nElseIf -a\nEndIf",
                             "Throw -1",
                             "RETURN -1",
                             "f(a, b); -c",
                             "Move -1, 2",
                             "x = 1: Move -1, 2",
                             "If a Then Move -1, 2",
                             "x = a ..\n\t-b"}) {
        Style_SpaceAroundOperatorRule rule;
        // The sources above lack their last newline, so it is added here. Streaming `sign` names
        // the source that failed, since the loop goes on after a failure.
        EXPECT_EQ(runRule(std::string(sign) + "\n", rule), std::vector<Found>{}) << sign;
    }
    // After an operand, + and - are operators, and * and / always are.
    const RuleCase operators[] = {
        {"after a name", "x = a -1\n", {around(1, 7, "-", "x = a -1")}},
        {"after a closing bracket", "x = f(a)-1\n", {around(1, 9, "-", "x = f(a)-1")}},
        {"after a number", "x = 1-a\n", {around(1, 6, "-", "x = 1-a")}},
        {"a name that does not start its statement", "x = y -1\n", {around(1, 7, "-", "x = y -1")}},
        {"no blank before", "Move-1, 2\n", {around(1, 5, "-", "Move-1, 2")}},
        {"after a type tag", "x = a%-1\n", {around(1, 7, "-", "x = a%-1")}},
        {"star and slash after an operator",
         "x = a*-1\ny = (*2)\n",
         {around(1, 6, "*", "x = a*-1"), around(2, 6, "*", "y = (*2)")}},
    };
    // In `x = a*-1` only the star at column 6 is reported; the minus after it is a sign, though it
    // has no blank on either side.
    ExpectRuleCases<Style_SpaceAroundOperatorRule>(operators);
}

TEST(SpaceAroundOperatorRuleTest, OnlyTheFourArithmeticKindsAreOperators) {
    Style_SpaceAroundOperatorRule rule;
    std::vector<TokenKind> accepted;
    // Walking every kind by number also catches one that is accepted by mistake, which a check of
    // the four expected kinds alone would miss.
    for (std::size_t kind = 0; kind < kTokenKindCount; ++kind)
        if (rule._isOperatorToken(TokenKind(kind))) accepted.push_back(TokenKind(kind));
    // The vectors compare in order, so the four stand here by rising enum value; reordering them
    // in TokenKind breaks this test.
    EXPECT_EQ(accepted, (std::vector<TokenKind>{TokenKind::Minus, TokenKind::Plus,
                                                TokenKind::Asterisk, TokenKind::Slash}));
}

// The second argument is the operator's column from 1, so column 3 of `a +b` is the plus, and the
// characters at columns 2 and 4 are looked at. One side without a blank is enough for true, and a
// tab counts as no blank.
TEST(SpaceAroundOperatorRuleTest, MissingSpaceLooksOnlyAtTheTwoNeighbours) {
    Style_SpaceAroundOperatorRule rule;
    EXPECT_FALSE(rule._tokenIsMissingSpace("a + b", 3));
    EXPECT_TRUE(rule._tokenIsMissingSpace("a +b", 3));
    EXPECT_TRUE(rule._tokenIsMissingSpace("a+ b", 2));
    EXPECT_TRUE(rule._tokenIsMissingSpace("+", 1));  // both neighbours lie outside the line
    EXPECT_TRUE(rule._tokenIsMissingSpace("a\t+ b", 3));
}

// Each row is a name, the text before and the text after. A blank goes in only on the side that
// lacks one, and a tab next to the operator is replaced, not kept beside a new blank. In `y =
// 2*-3` the star gets both blanks while the minus stays tied to its 3.
const FixCase kFixCases[] = {
    {"blanks on the missing sides", "a = b+c\nd = e +f\ng = h* i\n",
     "a = b + c\nd = e + f\ng = h * i\n"},
    {"a tab beside the operator becomes the blank", "a = b\t/\tc\n", "a = b / c\n"},
    {"next to strings and comments", "s$ = \"a\"+b$+\"c\" ' 1+2\n",
     "s$ = \"a\" + b$ + \"c\" ' 1+2\n"},
    {"after closing brackets and type tags", "x = f(1)*a[2]-b%/c#\n",
     "x = f(1) * a[2] - b% / c#\n"},
    {"signs are left alone",
     "x = -1\nf(-a, +b,-c)\ny = 2*-3\nReturn -1\nFor i = 9 To 0 Step -1\nMove -1, 2\n",
     "x = -1\nf(-a, +b,-c)\ny = 2 * -3\nReturn -1\nFor i = 9 To 0 Step -1\nMove -1, 2\n"},
    {"a binary operator after a statement's first word is fixed", "Move x-1, 2\nx = a -1\n",
     "Move x - 1, 2\nx = a - 1\n"},
    {"compound assignments are no operators, what follows them may be", "x:+1\ny:-a*2\n",
     "x:+1\ny:-a * 2\n"},
    {"nothing at a line's ends", "x = a +\n\t-b\n+ 1\nx = a*\t\n",
     "x = a +\n\t-b\n+ 1\nx = a*\t\n"},
    {"continued lines", "x = a+ ..\n\t\tb*2\n", "x = a + ..\n\t\tb * 2\n"},
    {"CR LF and bytes above 127 stay", "s$ = \"\xC3\xA9\"+t$\r\n", "s$ = \"\xC3\xA9\" + t$\r\n"},
};

TEST(SpaceAroundOperatorRuleTest, Fixes) {
    for (const FixCase& c : kFixCases) {
        Style_SpaceAroundOperatorRule rule;
        EXPECT_EQ(fixedBy(c.before, rule), c.after) << c.name;
    }
}

}  // namespace
