#include "rules/token_spans.h"

#include <algorithm>

#include "lexer/t_lexer.h"
#include "lexer/t_token.h"

void TokenSpans::reset() {
    _lexer = nullptr;
    _firstToken = nullptr;
    _tokenCount = -1;
    _nextClosing.clear();
    _countBefore.clear();
}

void TokenSpans::prepare(const TLexer& lexer, int closingKind, Counted counted, int parameter) {
    const int count = lexer.NumTokens();
    const TToken* first = lexer.GetToken(0);
    if (_lexer == &lexer && _firstToken == first && _tokenCount == count &&
        _closingKind == closingKind && _counted == counted && _parameter == parameter)
        return;
    _lexer = &lexer;
    _firstToken = first;
    _tokenCount = count;
    _closingKind = closingKind;
    _counted = counted;
    _parameter = parameter;

    _countBefore.assign(size_t(count) + 1, 0);
    int previousKind = -1;
    for (int i = 0; i < count; ++i) {
        const int kind = lexer.GetToken(i)->kind;
        _countBefore[size_t(i) + 1] =
            _countBefore[size_t(i)] + (counted(previousKind, kind, parameter) ? 1 : 0);
        previousKind = kind;
    }
    _nextClosing.assign(size_t(count) + 1, count);
    for (int i = count - 1; i >= 0; --i)
        _nextClosing[size_t(i)] =
            lexer.GetToken(i)->kind == closingKind ? i : _nextClosing[size_t(i) + 1];
}

int TokenSpans::closingAt(int index) const {
    if (_tokenCount < 0) return 0;
    return _nextClosing[size_t(std::clamp(index, 0, _tokenCount))];
}

int TokenSpans::countBetween(int from, int to) const {
    if (_tokenCount < 0) return 0;
    from = std::clamp(from, 0, _tokenCount);
    to = std::clamp(to, from, _tokenCount);
    return _countBefore[size_t(to)] - _countBefore[size_t(from)];
}
