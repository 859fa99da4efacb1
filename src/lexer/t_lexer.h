// The lexer object: owns one source buffer and its scanner, runs the scan, and serves the tokens
// to the parser and the rules by index.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/object.h"
#include "lexer/scanner.h"
#include "lexer/t_token.h"

class TLexer : public Object {
  public:
    TLexer() = default;
    ~TLexer() override = default;
    // Tokens point into the buffer, so a lexer is never copied. Moving keeps the buffer (it lives
    // on the heap), so tokens stay valid.
    TLexer(const TLexer&) = delete;
    TLexer& operator=(const TLexer&) = delete;
    TLexer(TLexer&&) noexcept = default;
    TLexer& operator=(TLexer&&) noexcept = default;

    // Copies the text (one byte per character, a zero byte appended) and creates the scanner
    // over it. Calling it again starts over with the new text.
    virtual TLexer& InitWithSource(std::string_view source);
    // Scans `text` where it lies, without a copy: the bytes must stay unchanged while the lexer
    // and its tokens are in use, and a zero byte must follow them (as in a std::string).
    TLexer& InitWithBuffer(std::string_view text);
    // Runs the scan once. True on success; false on a lexical error, whose message (with its
    // trailing line feed) GetError() then returns. The tokens read before an error stay
    // available. False without an error text when InitWithSource was never called.
    virtual bool Run();
    // The token at `index` (from 0); none outside 0 .. NumTokens() - 1. Inline: the rules ask
    // for neighbouring tokens at every token.
    TokenRef GetToken(int index) const {
        if (!_tokens.empty()) {
            if (index < 0 || size_t(index) >= _tokens.size()) return {};
            return TokenRef(_tokens[size_t(index)]);
        }
        if (!_lexer || index < 0 || index >= _lexer->tokenCount()) return {};
        return TokenRef(_lexer->token(index));
    }
    // The kind of the token at `index`, without making the token; TokenKind::Invalid outside the
    // tokens. For walks that look at most tokens' kinds only.
    TokenKind KindOf(int index) const {
        if (!_tokens.empty()) {
            if (index < 0 || size_t(index) >= _tokens.size()) return TokenKind::Invalid;
            return _tokens[size_t(index)].kind;
        }
        if (!_lexer || index < 0 || index >= _lexer->tokenCount()) return TokenKind::Invalid;
        return _lexer->kindAt(index);
    }
    // The bytes of the token at `index` without making the token, as ToString gives them for a
    // token with bytes of its own (an identifier, a keyword); "" outside the tokens.
    std::string_view TextAt(int index) const {
        if (!_tokens.empty()) {
            if (index < 0 || size_t(index) >= _tokens.size()) return {};
            return _tokens[size_t(index)].ToString();
        }
        if (!_lexer || index < 0 || index >= _lexer->tokenCount()) return {};
        return _lexer->textAt(index);
    }
    // Calls visit(index, kind) for every token in order; much cheaper per token than KindOf.
    template <class Visit>
    void ForEachKind(Visit&& visit) const {
        if (!_tokens.empty()) {
            for (size_t i = 0; i < _tokens.size(); ++i)
                visit(int(i), _tokens[i].kind);
        } else if (_lexer) {
            _lexer->forEachKind(visit);
        }
    }
    // Calls visit(index, kind) for the tokens from `first` on, in order, while it returns true.
    template <class Visit>
    void ForEachKindFrom(int first, Visit&& visit) const {
        first = std::max(first, 0);
        if (!_tokens.empty()) {
            for (size_t i = size_t(first); i < _tokens.size(); ++i)
                if (!visit(int(i), _tokens[i].kind)) return;
        } else if (_lexer) {
            const int count = _lexer->tokenCount();
            for (int i = first; i < count;) {
                const PackedToken* const records = _lexer->blockOf(i);
                const int blockStart = i & ~int(Scanner::kBlockSize - 1);
                const int end = std::min(count, blockStart + int(Scanner::kBlockSize));
                for (; i < end; ++i)
                    if (!visit(i, records[i - blockStart].kind)) return;
            }
        }
    }
    // Constant time.
    virtual int NumTokens() const;
    virtual const std::string& GetError() const { return _error; }
    // The strings that run across lines, as byte ranges of the text (none before Run).
    const std::vector<TextRange>& MultiLineStrings() const {
        static const std::vector<TextRange> none;
        return _lexer ? _lexer->multiLineStrings() : none;
    }
    // Where each line of the text begins, when the scan read all of it (Scanner::lineStarts).
    const std::vector<uint32_t>* LineStarts() const {
        return _lexer ? _lexer->lineStarts() : nullptr;
    }
    // How many bytes the lexical error marks on its line (0 when there is none).
    int GetErrorLength() const { return _lexer ? _lexer->errorLength() : 0; }

    std::unique_ptr<Scanner> _lexer;
    int _run = 0;
    std::unique_ptr<char[]> _cstr_source;
    int _length = 0;
    // Tokens filled in by hand, served in place of the scanner's when not empty.
    std::vector<TToken> _tokens;
    std::string _error;
};
