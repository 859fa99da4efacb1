/*
 * Checks which `Catch` clauses are reported as having no body, first through whole snippets and
 * then by asking the rule's offset helper directly about scanned tokens. A handler is empty when
 * nothing but line breaks separates its clause from `End Try`, `Finally` or the next `Catch`; a
 * comment fills it, and text that ends first yields no offense.
 */
#include "rules/lint_handle_exceptions_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lexer/t_lexer.h"
#include "rule_harness.h"

namespace {

// No mark: the length stays 0; the excerpt is the Catch line as it is.
Found emptyCatch(int line, int column, const std::string& excerpt) {
    return {line, column, 0, "Avoid `Catch` statements without a body)", excerpt};
}

const RuleCase kCases[] = {
    {"typed catch before End Try",
     "Try\n\tRisky()\nCatch e:Object\nEnd Try\n",
     {emptyCatch(3, 1, "Catch e:Object")}},
    {"untyped catch: the line break ends the clause",
     "Try\n\tRisky()\n\tCatch e\n\tEndTry\n",
     {emptyCatch(3, 2, "\tCatch e")}},
    {"sigil type: the clause is one token longer than the offset assumes",
     "Try\n\tRisky()\nCatch e$\nEnd Try\n",
     {emptyCatch(3, 1, "Catch e$")}},
    {"blank lines, then Finally",
     "Try\n\tRisky()\nCatch e:Object\n\n\n\nFinally\n\tClose()\nEnd Try\n",
     {emptyCatch(3, 1, "Catch e:Object")}},
    {"another Catch: only the empty one",
     "Try\n\tOpen()\nCatch e:TStreamError\nCatch e:Object\n\tPrint \"failed\"\nendtry\n",
     {emptyCatch(3, 1, "Catch e:TStreamError")}},
    {"a comment makes the handler non-empty",
     "Try\n\tRisky()\nCatch e:Object\n\t' ignored on purpose\nEnd Try\n",
     {}},
    {"a comment on the Catch line too", "Try\nCatch e:Object ' ignored\nEnd Try\n", {}},
    {"a handler with a statement", "Try\nCatch e:Object\n\tPrint e.ToString()\nEnd Try\n", {}},
    {"a dotted module prefix leaves part of the type at the start",
     "Try\nCatch e:brl.TStreamError\nEnd Try\n",
     {}},
    {"keyword in any case",
     "TRY\nCATCH ex:TBlitzException\nEND TRY\n",
     {emptyCatch(2, 1, "CATCH ex:TBlitzException")}},
    {"Catch at the end of the text", "Try\n\tRisky()\nCatch e:Object", {}},
    {"Catch with nothing after it", "Try\nCatch e:Object\n", {}},
};

TEST(HandleExceptionsRuleTest, Cases) {
    ExpectRuleCases<Lint_HandleExceptionsRule>(kCases);
}

// The token two places after `Catch` decides: a colon there means a typed clause and gives 4,
// while another token, or none, gives 3.
TEST(HandleExceptionsRuleTest, BlockStartOffsetLooksTwoTokensPastCatch) {
    TLexer lexer;
    // The indexes below depend on this text: line breaks are tokens too, so the three `Catch`
    // tokens are numbers 0, 5 and 8.
    lexer.InitWithSource("Catch e:Object\nCatch e\nCatch");
    // Without a complete scan the indexes would mean nothing, so the test stops here on failure.
    ASSERT_TRUE(lexer.Run());
    Lint_HandleExceptionsRule rule;
    EXPECT_EQ(rule._getBlockStartOffset(lexer, 0), 4);  // Catch e : Object
    // From 5 the offset leads to token 8, already past the line break that ended the clause.
    EXPECT_EQ(rule._getBlockStartOffset(lexer, 5), 3);  // Catch e \n
    EXPECT_EQ(rule._getBlockStartOffset(lexer, 8), 3);  // Catch <EOF>, nothing two places on
}

}  // namespace
