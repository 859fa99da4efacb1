// The scanner: turns one BlitzMax source buffer (one byte per character) into token records in a
// single pass, joining compound tokens ("End Function", ":+", "++") as it goes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lexer/t_token.h"

// A copy of one token with its end as a position, as getToken() and tokens() give it. Positions
// point into the scanned buffer; both are nullptr for TOK_EOF, whose line and column are 0. `to`
// is exclusive.
struct ScanToken {
    int32_t kind;
    const char* from;
    const char* to;
    int32_t line;
    int32_t column;
};

class Scanner {
  public:
    // Fewest token slots a new scanner starts with. The first block of slots has room for as
    // many tokens as the buffer can hold, up to kBlockSize; more tokens go to further blocks of
    // kBlockSize, so tokens never move and no block is copied.
    static constexpr uint32_t kInitialCapacity = 500;
    static constexpr int kBlockShift = 16;
    static constexpr uint32_t kBlockSize = uint32_t(1) << kBlockShift;

    // The buffer runs from `start` up to `end` (exclusive) and must hold a zero byte at `end`,
    // which the scanner reads as the end of the input. The scanner does not own the buffer.
    Scanner(const char* start, const char* end);

    // Scans the whole buffer. 0 on success: the tokens end with one TOK_EOF and all joins are
    // done. 1 on the first lexical error: the tokens read before it stay, joined, without
    // TOK_EOF, and error() holds the message. Later calls do nothing and return the same result.
    int run();
    // The same scan with no compound joined: the tokens exactly as read, against which the
    // joins can be checked.
    int runUnjoined();

    int tokenCount() const { return count_; }
    // Token `index`, which must lie in 0 .. tokenCount() - 1; it stays where it is as long as
    // the scanner lives.
    const TToken& token(int index) const {
        return blocks_[size_t(index) >> kBlockShift][size_t(index) & (kBlockSize - 1)];
    }
    // Copies token `index` into `out` and returns its kind; out of range sets out.kind to 0 and
    // returns 0.
    int getToken(int index, ScanToken& out) const;
    // A copy of all tokens.
    std::vector<ScanToken> tokens() const;
    // The message of the lexical error (ending with a line feed), or nullptr when there is none.
    const std::string* error() const { return error_ ? &*error_ : nullptr; }
    uint32_t capacity() const { return capacity_; }

  private:
    uint32_t capacity_ = kInitialCapacity;
    std::vector<std::unique_ptr<TToken[]>> blocks_;
    const char* end_;
    const char* cur_;
    int32_t line_ = 1;
    int32_t column_ = 1;
    int32_t count_ = 0;
    std::optional<std::string> error_;
    bool ran_ = false;

    friend class ScanPass;
};

// nullptr when either position is absent or `end` lies before `start`.
std::unique_ptr<Scanner> scanner_create(const char* start, const char* end);
// 0 on success, 1 on failure; 1 at once for an absent scanner or one that already failed.
int scanner_run(Scanner* scanner);
// 0 for an absent scanner.
int scanner_token_count(const Scanner* scanner);
// The error text, or nullptr when there is no error or no scanner.
const std::string* scanner_error(const Scanner* scanner);
