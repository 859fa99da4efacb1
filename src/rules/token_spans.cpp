#include "rules/token_spans.h"

#include <algorithm>

#include "lexer/t_lexer.h"
#include "lexer/t_token.h"

void TokenSpans::reset() {
    _lexer = nullptr;
    _firstFrom = nullptr;
    _tokenCount = -1;
    _closings.clear();
    _counts.clear();
}

void TokenSpans::prepare(const TLexer& lexer, TokenKind closingKind, Counted counted) {
    const int count = lexer.NumTokens();
    const TokenRef first = lexer.GetToken(0);
    const char* const firstFrom = first ? first->_from() : nullptr;
    if (_lexer == &lexer && _firstFrom == firstFrom && _tokenCount == count &&
        _closingKind == closingKind && _counted == counted)
        return;
    _lexer = &lexer;
    _firstFrom = firstFrom;
    _tokenCount = count;
    _closingKind = closingKind;
    _counted = counted;

    // Only the indexes of the closing and the counted tokens are kept, a few of the tokens, so
    // a large file does not cost a table entry per token.
    _closings.clear();
    _counts.clear();
    TokenKind previousKind = TokenKind::Invalid;
    lexer.ForEachKind([&](int i, TokenKind kind) {
        if (kind == counted.kind && !(counted.once && previousKind == kind)) _counts.push_back(i);
        if (kind == closingKind) _closings.push_back(i);
        previousKind = kind;
    });
    _closings.shrink_to_fit();
    _counts.shrink_to_fit();
}

int TokenSpans::closingAt(int index) const {
    if (_tokenCount < 0) return 0;
    const auto at = std::lower_bound(_closings.begin(), _closings.end(), index);
    return at == _closings.end() ? _tokenCount : *at;
}

int TokenSpans::countBetween(int from, int to) const {
    if (_tokenCount < 0) return 0;
    from = std::clamp(from, 0, _tokenCount);
    to = std::clamp(to, from, _tokenCount);
    return int(std::lower_bound(_counts.begin(), _counts.end(), to) -
               std::lower_bound(_counts.begin(), _counts.end(), from));
}
