/*
 * Copies maxFunctionCount into maxMemberCount when configure() runs, so a limit changed afterwards
 * needs another call.
 */
#include "rules/metrics_type_function_count_rule.h"

#include "lexer/t_token.h"

namespace {
constexpr std::string_view kMemberTypeName = "function";
}  // namespace

int Metrics_TypeFunctionCountRule::configure() {
    maxMemberCount = maxFunctionCount;
    memberType = TToken::TOK_FUNCTION_KW;
    memberTypeName = kMemberTypeName;
    return 0;
}
