#include "rules/metrics_method_length_rule.h"

#include "lexer/source_file.h"
#include "lexer/t_lexer.h"
#include "lexer/t_token.h"
#include "rules/rule_text.h"

namespace {
constexpr std::string_view kMessageStart = "Method `";
constexpr std::string_view kMessageEnd = "` has too many lines.";
}  // namespace

std::string Metrics_MethodLengthRule::_buildMessageForLine(std::string_view methodName,
                                                           int lines) const {
    return JoinText({kMessageStart, methodName, kMessageEnd, " [", std::to_string(lines), "/",
                     std::to_string(maxLineCount), "]"});
}

bool Metrics_MethodLengthRule::looksAtToken(TokenKind kind) const {
    return kind == TokenKind::MethodKw;
}

void Metrics_MethodLengthRule::checkFile(const SourceFile&) {
    _spans.reset();
}

void Metrics_MethodLengthRule::checkToken(const TToken& token, const TLexer& lexer, int index,
                                          const SourceFile& file) {
    if (token.kind != TokenKind::MethodKw) return;
    const TokenRef name = lexer.GetToken(index + 1);
    if (!name) return;  // the scan stopped right after Method

    // A newline counts when its line holds a token, so blank lines do not count and comment
    // lines do. An abstract method has no End Method and runs on to the next one.
    _spans.prepare(lexer, TokenKind::EndMethodKw, {.kind = TokenKind::Newline, .once = true});
    const int count = _spans.countBetween(index, _spans.closingAt(index));
    // The Method line's own newline was counted; the End Method line's is never reached.
    const int lines = count - 1;
    if (lines <= maxLineCount) return;

    report(file, Severity::Convention, _buildMessageForLine(name->ToString(), lines),
           {.line = token.line, .byteColumn = token.column, .shown = Shown::NoLine});
}
