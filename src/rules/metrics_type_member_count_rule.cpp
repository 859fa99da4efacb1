#include "rules/metrics_type_member_count_rule.h"

#include "lexer/source_file.h"
#include "lexer/t_lexer.h"
#include "lexer/t_token.h"

namespace {
constexpr std::string_view kMessageType = "Type ";
constexpr std::string_view kMessageTooMany = " has too many ";
constexpr std::string_view kMessagePlural = "s.";
}  // namespace

Metrics_TypeMemberCountRule::Metrics_TypeMemberCountRule(TokenKind memberKind)
    : _memberKind(memberKind),
      _memberWord(memberKind == TokenKind::FunctionKw ? "function" : "method") {}

std::string Metrics_TypeMemberCountRule::_buildMessageForLine(std::string_view typeName,
                                                              int count) const {
    std::string message(kMessageType);
    message += typeName;
    message += kMessageTooMany;
    message += _memberWord;
    message += kMessagePlural;
    message += " [" + std::to_string(count) + "/" + std::to_string(maxMemberCount) + "]";
    return message;
}

bool Metrics_TypeMemberCountRule::looksAtToken(TokenKind kind) const {
    return kind == TokenKind::TypeKw;
}

void Metrics_TypeMemberCountRule::checkFile(const SourceFile&) {
    _spans.reset();
}

void Metrics_TypeMemberCountRule::checkToken(const TToken& token, const TLexer& lexer, int index,
                                             const SourceFile& file) {
    if (token.kind != TokenKind::TypeKw) return;
    const TokenRef name = lexer.GetToken(index + 1);
    if (!name) return;  // the scan stopped right after Type

    // Every member token up to the first End Type counts, abstract members and all visibilities
    // included; without an End Type the count runs to the end of the tokens.
    _spans.prepare(lexer, TokenKind::EndTypeKw, {.kind = _memberKind});
    const int count = _spans.countBetween(index, _spans.closingAt(index));
    if (count <= maxMemberCount) return;

    report(file, Severity::Convention, _buildMessageForLine(name->ToString(), count),
           {.line = token.line, .byteColumn = token.column, .shown = Shown::NoLine});
}
