// The walk of the member-count rule, seen through its methods setting: where counting stops.
#include "rules/metrics_type_member_count_rule.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "lexer/t_lexer.h"
#include "lexer/t_token.h"
#include "rule_harness.h"

namespace {

// `count` one-line methods, alternating between a body and an abstract declaration.
std::string methods(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i % 2 == 0)
            text += "\tMethod m" + std::to_string(i) + "%()\n\t\tReturn " + std::to_string(i) +
                    "\n\tEnd Method\n";
        else
            text += "\tMethod a" + std::to_string(i) + "() Abstract\n";
    }
    return text;
}

std::string tooMany(const char* type, int count, int limit) {
    return std::string("Type ") + type + " has too many methods. [" + std::to_string(count) + "/" +
           std::to_string(limit) + "]";
}

TEST(TypeMemberCountRuleTest, CountingStopsAtTheFirstJoinedEndType) {
    const RuleCase cases[] = {
        {"each type counted on its own",
         "Type TA\n" + methods(10) + "EndType\nType TB\n" + methods(10) + "End Type\n",
         {}},
        {"End Type with two blanks is not an end: TA runs on into TB",
         "Type TA\n" + methods(10) + "End  Type\nType TB\n" + methods(10) + "end type\n",
         {{1, 1, 0, tooMany("TA", 20, 15), ""}}},
        {"without an End Type the count runs to the end of the tokens",
         "Type TOpen Extends TBase\n" + methods(16),
         {{1, 1, 0, tooMany("TOpen", 16, 15), ""}}},
    };
    for (const RuleCase& c : cases) {
        Metrics_TypeMemberCountRule rule(TokenKind::MethodKw);
        EXPECT_EQ(runRule(c.source, rule), c.expected) << c.name;
    }
}

// The walk as the rule describes it, from every Type to the first End Type after it: what the
// rule reports must be exactly this, however it finds the spans.
std::vector<Found> walkFromEveryType(const std::string& source, int limit) {
    TLexer lexer;
    lexer.InitWithSource(source);
    lexer.Run();
    std::vector<Found> found;
    for (int index = 0; index + 1 < lexer.NumTokens(); ++index) {
        const TokenRef token = lexer.GetToken(index);
        if (token->kind != TokenKind::TypeKw) continue;
        int count = 0;
        for (int i = index; i < lexer.NumTokens(); ++i) {
            if (lexer.GetToken(i)->kind == TokenKind::EndTypeKw) break;
            if (lexer.GetToken(i)->kind == TokenKind::MethodKw) ++count;
        }
        if (count > limit)
            found.push_back(
                {token->line, token->column, 0,
                 tooMany(std::string(lexer.GetToken(index + 1)->ToString()).c_str(), count, limit),
                 ""});
    }
    return found;
}

TEST(TypeMemberCountRuleTest, ReportsWhatAWalkFromEveryTypeFinds) {
    // Random mixes of closed, unclosed and nested types, one rule over many files in turn.
    const char* fragments[] = {"Type TA\n",  "Type TB\n", "\tMethod m()\n", "\tMethod n()\n",
                               "End Type\n", "EndType\n", "\tx = 1\n",      "\tEnd Method\n",
                               "\n",         "Type"};
    std::mt19937 random(2024);
    std::uniform_int_distribution<size_t> pick(0, std::size(fragments) - 1);
    Metrics_TypeMemberCountRule rule(TokenKind::MethodKw);
    rule.maxMemberCount = 2;
    for (int round = 0; round < 300; ++round) {
        std::string source;
        for (int n = 0; n < 40; ++n)
            source += fragments[pick(random)];
        EXPECT_EQ(runRule(source, rule), walkFromEveryType(source, 2)) << source;
    }
}

TEST(TypeMemberCountRuleTest, TypesThatNeverCloseAreCountedInOnePass) {
    // Counted from every Type to the end of the file, 200000 open types would take hours; the
    // test's time limit catches that.
    std::string source;
    for (int i = 0; i < 200000; ++i)
        source += "Type T\n";
    source += "Method m()\n";
    Metrics_TypeMemberCountRule rule(TokenKind::MethodKw);
    EXPECT_EQ(runRule(source, rule), std::vector<Found>{});
    rule.maxMemberCount = 0;
    EXPECT_EQ(runRule(source, rule).size(), 200000u);
}

}  // namespace
