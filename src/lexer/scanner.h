// The scanner: turns one BlitzMax source buffer (one byte per character) into token records in a
// single pass, joining compound tokens ("End Function", ":+", "++") as it goes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lexer/source_file.h"
#include "lexer/t_token.h"

// A copy of one token with its end as a position, as getToken() and tokens() give it. Positions
// point into the scanned buffer; both are nullptr for TokenKind::Eof, whose line and column are 0.
// `to` is exclusive.
struct ScanToken {
    TokenKind kind;
    const char* from;
    const char* to;
    int32_t line;
    int32_t column;
};

// How the scanner keeps a token: 8 bytes, so that the tokens of a large file take little more
// than its text. The start is an offset into the buffer and the line is counted from the first
// line of the token's block; the column follows from the start and where that line begins; the
// size is the extent plus one. A token these fields cannot describe (a Rem block's comment, whose
// line and column are its Rem's; one longer than 253 bytes; one more than 65,535 lines below its
// block's first) is irregular: its line, column and extent are kept beside the records.
struct PackedToken {
    static constexpr uint8_t kIrregular = 0xFF;

    uint32_t start;
    uint16_t lineDelta;
    TokenKind kind;
    uint8_t size;
};

static_assert(sizeof(PackedToken) == 8);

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

    // Scans the whole buffer. 0 on success: the tokens end with one TokenKind::Eof and all joins
    // are done. 1 on the first lexical error: the tokens read before it stay, joined, without
    // TokenKind::Eof, and error() holds the message. Later calls do nothing and return the same
    // result.
    int run();
    // The same scan with no compound joined: the tokens exactly as read, against which the
    // joins can be checked.
    int runUnjoined();

    int tokenCount() const { return count_; }
    // Token `index`, which must lie in 0 .. tokenCount() - 1, made from its record. Inline:
    // the rules ask for neighbouring tokens at every token.
    TToken token(int index) const {
        const size_t block = size_t(index) >> kBlockShift;
        const PackedToken& p = blocks_[block][size_t(index) & (kBlockSize - 1)];
        if (p.size == PackedToken::kIrregular) return irregularToken(index, p);
        const int line = blockLines_[block] + p.lineDelta;
        const char* const from = start_ + p.start;
        return TToken(p.kind, from, from + (int(p.size) - 1), line,
                      int(p.start - lineStarts_[size_t(line - 1)]) + 1);
    }
    // The bytes of token `index` (in 0 .. tokenCount() - 1) from its record, without its line
    // and column; empty for TokenKind::Eof.
    std::string_view textAt(int index) const {
        const PackedToken& p =
            blocks_[size_t(index) >> kBlockShift][size_t(index) & (kBlockSize - 1)];
        if (p.size == PackedToken::kIrregular) {
            const TToken t = irregularToken(index, p);
            return t._from() && t._to() >= t._from()
                       ? std::string_view(t._from(), size_t(t._to() - t._from()))
                       : std::string_view();
        }
        return std::string_view(start_ + p.start, size_t(p.size) - 1);
    }
    // Words that stay identifiers here but that the parser reads as keywords where they stand
    // (`Return`, `Field`, `UInt`...), in lower case. The scan lists every identifier that is one
    // of them, in order of token: marks().
    static constexpr std::string_view kSoftWords[] = {
        "return",    "exit",        "continue",       "throw",        "goto",
        "step",      "field",       "interface",      "endinterface", "struct",
        "endstruct", "enum",        "endenum",        "override",     "inline",
        "export",    "protected",   "sizeof",         "len",          "asc",
        "chr",       "stackalloc",  "fieldoffset",    "operator",     "readonly",
        "alias",     "incbin",      "assert",         "release",      "defdata",
        "readdata",  "restoredata", "threadedglobal", "staticarray",  "using",
        "endusing",  "flags",       "delete",         "abs",          "sgn",
        "uint",      "ulong",       "size_t",         "longint",      "ulongint",
        "int128",    "float64",     "float128",       "double128",    "wparam",
        "lparam",
    };
    // A token the parser reads by itself, by its index: an identifier that is a soft word (`word`
    // 1 + its place in kSoftWords), or a number that a `.` or a number follows (kNumberBeforeDot:
    // `1..n` scans as `1.` and `.n`).
    struct Mark {
        int32_t index;
        uint8_t word;
    };
    static constexpr uint8_t kNumberBeforeDot = 0xFF;
    // In order of index. run() makes them; runUnjoined(), whose tokens no parser reads, makes
    // none.
    const std::vector<Mark>& marks() const { return marks_; }
    // The records of the block that holds token `index` (in 0 .. tokenCount() - 1), from the
    // block's first token (index & ~(kBlockSize - 1)) on, and the buffer their starts count
    // from: for a pass over every token that reads the records themselves.
    const PackedToken* blockOf(int index) const {
        return blocks_[size_t(index) >> kBlockShift].get();
    }
    const char* bufferStart() const { return start_; }
    // The kind of token `index` (in 0 .. tokenCount() - 1), read without making the token.
    TokenKind kindAt(int index) const {
        return blocks_[size_t(index) >> kBlockShift][size_t(index) & (kBlockSize - 1)].kind;
    }
    // Calls visit(index, kind) for every token in order, reading the records a block at a time:
    // for walks over every token's kind, which kindAt per index would slow with its lookups.
    template <class Visit>
    void forEachKind(Visit&& visit) const {
        for (int32_t first = 0; first < count_; first += int32_t(kBlockSize)) {
            const PackedToken* const records = blocks_[size_t(first) >> kBlockShift].get();
            const int32_t size = std::min(count_ - first, int32_t(kBlockSize));
            for (int32_t i = 0; i < size; ++i)
                visit(first + i, records[i].kind);
        }
    }
    // Copies token `index` into `out` and returns its kind; out of range sets out.kind to
    // TokenKind::Invalid and returns it.
    TokenKind getToken(int index, ScanToken& out) const;
    // A copy of all tokens.
    std::vector<ScanToken> tokens() const;
    // The message of the lexical error (ending with a line feed), or nullptr when there is none.
    const std::string* error() const { return error_ ? &*error_ : nullptr; }
    // How many bytes the lexical error marks from its position, all on its line: 1, or for an
    // unterminated string the string up to its line's end.
    int errorLength() const { return error_ ? errorLength_ : 0; }
    uint32_t capacity() const { return capacity_; }
    // Where each line of the buffer begins, as an offset into it (line n at n - 1): every line,
    // once a scan has read the whole buffer; nullptr before that, after a lexical error, and
    // where a zero byte ended the input early.
    const std::vector<uint32_t>* lineStarts() const {
        return ran_ && !error_ && cur_ == end_ ? &lineStarts_ : nullptr;
    }
    // The strings that run across lines, as byte ranges of the buffer from their opening quotes
    // to past their closing ones, in order.
    const std::vector<TextRange>& multiLineStrings() const { return multiLineStrings_; }

  private:
    // The fields of an irregular token.
    struct Irregular {
        int32_t index;
        int32_t line;
        int32_t column;
        int32_t extent;
    };

    TToken irregularToken(int index, const PackedToken& p) const;

    uint32_t capacity_ = kInitialCapacity;
    std::vector<std::unique_ptr<PackedToken[]>> blocks_;
    // The line of each block's first token.
    std::vector<int32_t> blockLines_;
    // Where each line scanned so far begins, as an offset into the buffer; line n at n - 1.
    std::vector<uint32_t> lineStarts_;
    // In order of index.
    std::vector<Irregular> irregular_;
    std::vector<TextRange> multiLineStrings_;
    std::vector<Mark> marks_;
    const char* start_;
    const char* end_;
    const char* cur_;
    int32_t line_ = 1;
    int32_t column_ = 1;
    int32_t count_ = 0;
    std::optional<std::string> error_;
    int32_t errorLength_ = 0;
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
