/*
 * Copies maxMethodCount into maxMemberCount when configure() runs; a limit changed afterwards
 * needs another call.
 */
#include "rules/metrics_type_methods_count_rule.h"

#include "lexer/t_token.h"

namespace {
constexpr std::string_view kMemberTypeName = "method";
}  // namespace

int Metrics_TypeMethodsCountRule::configure() {
    maxMemberCount = maxMethodCount;
    memberType = TToken::TOK_METHOD_KW;
    memberTypeName = kMemberTypeName;
    return 0;
}
