// Spans from an opening token to the first closing token after it (Type to End Type, Method to
// End Method), and how many tokens of interest lie in them, answered by a binary search after
// one pass over a file's tokens. Walking each span from its opening token instead is quadratic when
// the blocks never close: every opening token walks on to the end of the file.
#pragma once

#include <vector>

#include "lexer/token_kind.h"

class TLexer;

class TokenSpans {
  public:
    // Which tokens count: those of one kind, and with `once` only the first of a run of them
    // (a line feed that follows a line feed ends no line that holds a token).
    struct Counted {
        TokenKind kind = TokenKind::Invalid;
        bool once = false;

        bool operator==(const Counted&) const = default;
    };

    // Forgets the tokens; the next prepare() reads them afresh.
    void reset();
    // Reads the lexer's tokens once for this closing kind and these counted tokens; does
    // nothing when they were already read for the same lexer, kind and counted tokens.
    void prepare(const TLexer& lexer, TokenKind closingKind, Counted counted);

    // The index of the first closing token at or after `index`; the token count when there is
    // none.
    int closingAt(int index) const;
    // How many counted tokens lie at the indexes from `from` up to `to` (exclusive).
    int countBetween(int from, int to) const;

  private:
    const TLexer* _lexer = nullptr;
    const char* _firstFrom = nullptr;  // where the first token lies in the lexer's text
    int _tokenCount = -1;
    TokenKind _closingKind = TokenKind::Invalid;
    Counted _counted;
    std::vector<int> _closings;  // the indexes of the closing tokens, ascending
    std::vector<int> _counts;    // the indexes of the counted tokens, ascending
};
