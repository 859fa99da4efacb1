#include "rules/style_string_exceptions_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rule_harness.h"

namespace {

// The mark covers Throw as spelt, the blanks after it and the literal with its quotes; the excerpt
// is the line as stored up to the literal's end.
Found thrown(int line, int column, const std::string& literal, const std::string& before = "",
             const std::string& keyword = "Throw ") {
    return {line, column, int(keyword.size() + literal.size()),
            "Use a custom type when throwing exceptions, not a string", before + keyword + literal};
}

const RuleCase kCases[] = {
    {"a string literal", "Throw \"Failed\"\n", {thrown(1, 1, "\"Failed\"")}},
    {"an object", "Throw New TMyError\n", {}},
    {"Throw in any case, shown as spelt", "THROW \"x\"\n", {thrown(1, 1, "\"x\"", "", "THROW ")}},
    {"the column is the token column",
     "If failed Then Throw \"oops\"\n\tthrow \"tab\"\n",
     {thrown(1, 16, "\"oops\"", "If failed Then "), thrown(2, 2, "\"tab\"", "\t", "throw ")}},
    {"only the first literal of an expression", "Throw \"a\" + msg$\n", {thrown(1, 1, "\"a\"")}},
    {"the empty literal", "Throw \"\"\n", {thrown(1, 1, "\"\"")}},
    {"anything between Throw and the literal hides it",
     "Throw(\"bad\")\nThrow ..\n\t\"bad\"\nThrow\n\"bad\"\n",
     {}},
    {"words that start with throw", "Local throwable$ = \"x\"\nThrows \"x\"\n", {}},
    {"comments and strings hold no Throw", "' Throw \"x\"\nPrint \"Throw\"\n", {}},
};

TEST(StringExceptionsRuleTest, Cases) {
    ExpectRuleCases<Style_StringExceptionsRule>(kCases);
}

}  // namespace
