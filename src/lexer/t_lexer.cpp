/*
 * Prepares a scanner over either a private copy of the text or the caller's own bytes, runs it and
 * keeps its error message. Both ways of starting clear the results of an earlier scan, and Run
 * follows one of them.
 */
#include "lexer/t_lexer.h"

#include <algorithm>
#include <climits>

#include "core/errors.h"

TLexer& TLexer::InitWithSource(std::string_view source) {
    // Token lines, columns and counts are 32-bit.
    if (source.size() >= size_t(INT_MAX)) throw PlainTextError("Source text is too large to scan");
    // The old scanner goes before the buffer it reads is replaced; the size check comes earlier
    // still, so a refused text leaves the previous state untouched.
    _lexer.reset();
    _tokens.clear();
    _error.clear();
    _run = 0;
    _length = int(source.size());
    _cstr_source = std::make_unique_for_overwrite<char[]>(source.size() + 1);
    std::copy(source.begin(), source.end(), _cstr_source.get());
    _cstr_source[source.size()] = '\0';
    _lexer = scanner_create(_cstr_source.get(), _cstr_source.get() + _length);
    return *this;
}

TLexer& TLexer::InitWithBuffer(std::string_view text) {
    if (text.size() >= size_t(INT_MAX)) throw PlainTextError("Source text is too large to scan");
    _lexer.reset();
    _tokens.clear();
    _error.clear();
    _run = 0;
    _cstr_source.reset();
    _length = int(text.size());
    _lexer = scanner_create(text.data(), text.data() + text.size());
    return *this;
}

bool TLexer::Run() {
    _run = 1;
    if (scanner_run(_lexer.get()) == 0) return true;
    const std::string* error = scanner_error(_lexer.get());
    _error = error ? *error : std::string();
    return false;
}

int TLexer::NumTokens() const {
    // Tokens filled in by hand win here as in GetToken, so count and indexes agree.
    if (!_tokens.empty()) return int(_tokens.size());
    return scanner_token_count(_lexer.get());
}
