/*
 * Answers where the next closing token is and how many counted tokens lie in a range, from a
 * window of tokens already read. Questions inside or touching the window extend it forward through
 * readOn; others drop it through restartAt. Until prepare has run, and again after reset, both
 * questions answer 0.
 */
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
    // The address of the first token's text tells apart two texts held in turn by one lexer
    // object, even with equal token counts.
    const char* const firstFrom = first ? first->_from() : nullptr;
    if (_lexer == &lexer && _firstFrom == firstFrom && _tokenCount == count &&
        _closingKind == closingKind && _counted == counted)
        return;
    _lexer = &lexer;
    _firstFrom = firstFrom;
    _tokenCount = count;
    _closingKind = closingKind;
    _counted = counted;
    restartAt(0);
}

void TokenSpans::restartAt(int index) {
    // Only the indexes of the closing and the counted tokens are kept, a few of the tokens, so
    // a large file does not cost a table entry per token.
    _closings.clear();
    _counts.clear();
    _from = _to = index;
    // Seeds the run check, so with `once` a run already under way before `index` is not counted as
    // a new one.
    _previousKind = index > 0 ? _lexer->KindOf(index - 1) : TokenKind::Invalid;
}

bool TokenSpans::readOn(int to, bool toClosing) {
    const TokenKind countedKind = _counted.kind;
    const bool once = _counted.once;
    const TokenKind closingKind = _closingKind;
    TokenKind previousKind = _previousKind;
    int closedAt = -1;
    auto count = [&](int i, TokenKind kind) {
        if (kind == countedKind && !(once && previousKind == kind)) _counts.push_back(i);
        previousKind = kind;
    };
    if (toClosing) {
        _lexer->ForEachKindFrom(_to, [&](int i, TokenKind kind) {
            count(i, kind);
            if (kind != closingKind) return true;
            closedAt = i;
            return false;
        });
        // With no closing token left the window reaches the end, so later questions in it need no
        // second walk.
        _to = closedAt >= 0 ? closedAt + 1 : _tokenCount;
    } else {
        _lexer->ForEachKindFrom(_to, [&](int i, TokenKind kind) {
            if (i >= to) return false;
            count(i, kind);
            if (kind == closingKind) _closings.push_back(i);
            return true;
        });
        _to = std::max(_to, std::min(to, _tokenCount));
    }
    if (closedAt >= 0) _closings.push_back(closedAt);
    _previousKind = previousKind;
    return closedAt >= 0;
}

int TokenSpans::closingAt(int index) {
    if (_tokenCount < 0) return 0;
    if (index >= _tokenCount) return _tokenCount;
    index = std::max(index, 0);
    // An index equal to _to still continues the window without a gap; a larger one restarts there,
    // leaving the tokens between unread.
    if (index < _from || index > _to) restartAt(index);
    const auto at = std::lower_bound(_closings.begin(), _closings.end(), index);
    if (at != _closings.end()) return *at;
    return readOn(0, true) ? _closings.back() : _tokenCount;
}

int TokenSpans::countBetween(int from, int to) {
    if (_tokenCount < 0) return 0;
    from = std::clamp(from, 0, _tokenCount);
    to = std::clamp(to, from, _tokenCount);
    if (from < _from || from > _to) restartAt(from);
    if (to > _to) readOn(to, false);
    // Both lists ascend, so two binary searches suffice: counted indexes 3, 7, 9 asked from 3 to 9
    // give 2 - 0 = 2.
    return int(std::lower_bound(_counts.begin(), _counts.end(), to) -
               std::lower_bound(_counts.begin(), _counts.end(), from));
}
