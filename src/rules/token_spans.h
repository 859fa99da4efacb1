// Spans from an opening token to the first closing token after it (Type to End Type, Method to
// End Method), and how many tokens of interest lie in them. The tokens are read on demand and
// each at most once while the questions come in token order, as a rule's do: from the first
// opening token asked about on, and only up to the closing token of the span asked about, so
// the tokens between spans and after the last are never read. Walking each span from its
// opening token instead is quadratic when the blocks never close: every opening token walks on
// to the end of the file.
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
    // Takes the lexer's tokens for this closing kind and these counted tokens; keeps what was
    // read when they are the same lexer, kind and counted tokens as before.
    void prepare(const TLexer& lexer, TokenKind closingKind, Counted counted);

    // The index of the first closing token at or after `index`; the token count when there is
    // none.
    int closingAt(int index);
    // How many counted tokens lie at the indexes from `from` up to `to` (exclusive).
    int countBetween(int from, int to);

  private:
    // Forgets what was read and goes on reading at `index`.
    void restartAt(int index);
    // Reads on up to token `to` (exclusive), or with `toClosing` up to and including the next
    // closing token; false when the tokens ran out before a closing one.
    bool readOn(int to, bool toClosing);

    const TLexer* _lexer = nullptr;
    const char* _firstFrom = nullptr;  // where the first token lies in the lexer's text
    int _tokenCount = -1;
    TokenKind _closingKind = TokenKind::Invalid;
    Counted _counted;
    // The tokens read, from _from up to _to (exclusive), and the kind of the one before _to.
    int _from = 0;
    int _to = 0;
    TokenKind _previousKind = TokenKind::Invalid;
    std::vector<int> _closings;  // the indexes of the closing tokens read, ascending
    std::vector<int> _counts;    // the indexes of the counted tokens read, ascending
};
