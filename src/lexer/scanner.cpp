#include "lexer/scanner.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

namespace {

using T = TToken;

// ---- Character classes: fixed, ASCII, locale-independent ----------------------------------

enum : uint8_t {
    kBlank = 1 << 0,           // space, tab, carriage return
    kDigit = 1 << 1,           // 0-9
    kHexDigit = 1 << 2,        // 0-9 A-F a-f
    kWordStart = 1 << 3,       // letter, "_" and, outside comments and strings, bytes 128-255
    kWordChar = 1 << 4,        // kWordStart or digit
    kAsciiWordStart = 1 << 5,  // letter or "_": how words start inside a Rem block
    kAsciiWordChar = 1 << 6,   // letter, digit or "_"
};

constexpr std::array<uint8_t, 256> MakeClasses() {
    std::array<uint8_t, 256> c{};
    c[' '] = c['\t'] = c['\r'] = kBlank;
    for (int b = '0'; b <= '9'; ++b)
        c[b] = kDigit | kHexDigit | kWordChar | kAsciiWordChar;
    for (int b = 'a'; b <= 'z'; ++b) {
        const uint8_t letter = kWordStart | kWordChar | kAsciiWordStart | kAsciiWordChar;
        c[b] = c[b - 'a' + 'A'] = letter;
    }
    for (int b = 'a'; b <= 'f'; ++b) {
        c[b] |= kHexDigit;
        c[b - 'a' + 'A'] |= kHexDigit;
    }
    c['_'] = kWordStart | kWordChar | kAsciiWordStart | kAsciiWordChar;
    // Non-ASCII bytes in code (a stray UTF-8 character, say) are taken as part of a word so that
    // they do not stop the scan. Inside Rem blocks they stay plain bytes.
    for (int b = 128; b < 256; ++b)
        c[b] = kWordStart | kWordChar;
    return c;
}
constexpr std::array<uint8_t, 256> kClasses = MakeClasses();

inline uint8_t ClassOf(const char* p) {
    return kClasses[static_cast<unsigned char>(*p)];
}

// ---- Single-character table -----------------------------------------------------------------

constexpr std::array<uint8_t, 256> MakeSingles() {
    std::array<uint8_t, 256> s{};
    s[':'] = T::TOK_COLON;
    s['?'] = T::TOK_QUESTION;
    s['!'] = T::TOK_BANG;
    s['#'] = T::TOK_HASH;
    s['$'] = T::TOK_DOLLAR;
    s['%'] = T::TOK_PERCENT;
    s['('] = T::TOK_OPENPAREN;
    s[')'] = T::TOK_CLOSEPAREN;
    s['['] = T::TOK_OPENBRACKET;
    s[']'] = T::TOK_CLOSEBRACKET;
    s['{'] = T::TOK_OPENCURL;
    s['}'] = T::TOK_CLOSECURL;
    s['>'] = T::TOK_GREATERTHAN;
    s['<'] = T::TOK_LESSTHAN;
    s['='] = T::TOK_EQUALS;
    s['-'] = T::TOK_MINUS;
    s['+'] = T::TOK_PLUS;
    s['*'] = T::TOK_ASTERISK;
    s['^'] = T::TOK_CARET;
    s['~'] = T::TOK_TILDE;
    s['`'] = T::TOK_GRAVE;
    s['\\'] = T::TOK_BACKSLASH;
    s['/'] = T::TOK_SLASH;
    s[','] = T::TOK_COMMA;
    s[';'] = T::TOK_SEMICOLON;
    s['|'] = T::TOK_PIPE;
    s['&'] = T::TOK_AMPERSAND;
    s['\n'] = T::TOK_NEWLINE;
    return s;
}
constexpr std::array<uint8_t, 256> kSingles = MakeSingles();

// ---- Keyword table ----------------------------------------------------------------------------

struct Keyword {
    std::string_view spelling;  // lower case
    int kind;
};

constexpr Keyword kKeywords[] = {
    {"end", T::TOK_END_KW},
    {"function", T::TOK_FUNCTION_KW},
    {"endfunction", T::TOK_ENDFUNCTION_KW},
    {"method", T::TOK_METHOD_KW},
    {"endmethod", T::TOK_ENDMETHOD_KW},
    {"type", T::TOK_TYPE_KW},
    {"extends", T::TOK_EXTENDS_KW},
    {"abstract", T::TOK_ABSTRACT_KW},
    {"final", T::TOK_FINAL_KW},
    {"nodebug", T::TOK_NODEBUG_KW},
    {"endtype", T::TOK_ENDTYPE_KW},
    {"extern", T::TOK_EXTERN_KW},
    {"endextern", T::TOK_ENDEXTERN_KW},
    {"rem", T::TOK_REM_KW},
    {"endrem", T::TOK_ENDREM_KW},
    {"float", T::TOK_FLOAT_KW},
    {"double", T::TOK_DOUBLE_KW},
    {"byte", T::TOK_BYTE_KW},
    {"short", T::TOK_SHORT_KW},
    {"int", T::TOK_INT_KW},
    {"long", T::TOK_LONG_KW},
    {"string", T::TOK_STRING_KW},
    {"object", T::TOK_OBJECT_KW},
    {"local", T::TOK_LOCAL_KW},
    {"global", T::TOK_GLOBAL_KW},
    {"const", T::TOK_CONST_KW},
    {"varptr", T::TOK_VARPTR_KW},
    {"ptr", T::TOK_PTR_KW},
    {"var", T::TOK_VAR_KW},
    {"null", T::TOK_NULL_KW},
    {"strict", T::TOK_STRICT_KW},
    {"superstrict", T::TOK_SUPERSTRICT_KW},
    {"framework", T::TOK_FRAMEWORK_KW},
    {"module", T::TOK_MODULE_KW},
    {"moduleinfo", T::TOK_MODULEINFO_KW},
    {"import", T::TOK_IMPORT_KW},
    {"include", T::TOK_INCLUDE_KW},
    {"private", T::TOK_PRIVATE_KW},
    {"public", T::TOK_PUBLIC_KW},
    {"or", T::TOK_OR_KW},
    {"and", T::TOK_AND_KW},
    {"shr", T::TOK_SHR_KW},
    {"shl", T::TOK_SHL_KW},
    {"sar", T::TOK_SAR_KW},
    {"mod", T::TOK_MOD_KW},
    {"not", T::TOK_NOT_KW},
    {"while", T::TOK_WHILE_KW},
    {"wend", T::TOK_WEND_KW},
    {"endwhile", T::TOK_ENDWHILE_KW},
    {"for", T::TOK_FOR_KW},
    {"next", T::TOK_NEXT_KW},
    {"until", T::TOK_UNTIL_KW},
    {"to", T::TOK_TO_KW},
    {"eachin", T::TOK_EACHIN_KW},
    {"repeat", T::TOK_REPEAT_KW},
    {"forever", T::TOK_FOREVER_KW},
    {"if", T::TOK_IF_KW},
    {"endif", T::TOK_ENDIF_KW},
    {"else", T::TOK_ELSE_KW},
    {"elseif", T::TOK_ELSEIF_KW},
    {"then", T::TOK_THEN_KW},
    {"select", T::TOK_SELECT_KW},
    {"case", T::TOK_CASE_KW},
    {"default", T::TOK_DEFAULT_KW},
    {"endselect", T::TOK_ENDSELECT_KW},
    {"self", T::TOK_SELF_KW},
    {"super", T::TOK_SUPER_KW},
    {"pi", T::TOK_PI_KW},
    {"new", T::TOK_NEW_KW},
    {"protocol", T::TOK_PROTOCOL_KW},
    {"endprotocol", T::TOK_ENDPROTOCOL_KW},
    {"auto", T::TOK_AUTO_KW},
    {"implements", T::TOK_IMPLEMENTS_KW},
    {"true", T::TOK_TRUE_KW},
    {"false", T::TOK_FALSE_KW},
    {"try", T::TOK_TRY_KW},
    {"catch", T::TOK_CATCH_KW},
    {"finally", T::TOK_FINALLY_KW},
    {"endtry", T::TOK_ENDTRY_KW},
};
constexpr int kKeywordCount = int(std::size(kKeywords));
static_assert(kKeywordCount == 79);

// The lookup compares lengths before bytes, as a scan of the table would, but only over the
// spellings that share the word's length and folded first letter, so a word costs a few byte
// compares instead of a walk over all 79 entries.
constexpr size_t kMaxKeywordLength = 11;

struct KeywordIndex {
    // Buckets by (length, first letter); each holds a range of `order`.
    std::array<uint8_t, (kMaxKeywordLength + 1) * 26 + 1> bucketStart{};
    std::array<uint8_t, kKeywordCount> order{};
};

constexpr int BucketOf(size_t length, char firstLower) {
    return int(length) * 26 + (firstLower - 'a');
}

constexpr KeywordIndex MakeKeywordIndex() {
    KeywordIndex index;
    std::array<int, (kMaxKeywordLength + 1) * 26> counts{};
    for (const Keyword& k : kKeywords)
        ++counts[BucketOf(k.spelling.size(), k.spelling[0])];
    int running = 0;
    for (size_t b = 0; b < counts.size(); ++b) {
        index.bucketStart[b] = uint8_t(running);
        running += counts[b];
    }
    index.bucketStart[counts.size()] = uint8_t(running);
    std::array<int, (kMaxKeywordLength + 1) * 26> filled{};
    for (int i = 0; i < kKeywordCount; ++i) {
        const int b = BucketOf(kKeywords[i].spelling.size(), kKeywords[i].spelling[0]);
        index.order[index.bucketStart[b] + filled[b]++] = uint8_t(i);
    }
    return index;
}
constexpr KeywordIndex kKeywordIndex = MakeKeywordIndex();

// Case-insensitive equality of a word with a lower-case, letters-only spelling. OR-ing 0x20
// maps a byte onto a lower-case letter only when the byte is that letter in either case.
inline bool EqualsFolded(const char* word, std::string_view spelling) {
    for (size_t i = 0; i < spelling.size(); ++i) {
        if ((static_cast<unsigned char>(word[i]) | 0x20) != static_cast<unsigned char>(spelling[i]))
            return false;
    }
    return true;
}

int WordKind(const char* word, size_t length) {
    if (length < 2 || length > kMaxKeywordLength) return T::TOK_ID;
    const unsigned char first = static_cast<unsigned char>(word[0]) | 0x20;
    if (first < 'a' || first > 'z') return T::TOK_ID;
    const int b = BucketOf(length, char(first));
    for (int i = kKeywordIndex.bucketStart[b]; i < kKeywordIndex.bucketStart[b + 1]; ++i) {
        const Keyword& k = kKeywords[kKeywordIndex.order[i]];
        if (EqualsFolded(word, k.spelling)) return k.kind;
    }
    return T::TOK_ID;
}

// ---- Compound table ---------------------------------------------------------------------------

struct Compound {
    int first;
    int second;
    int joined;
    int largestGap;  // bytes allowed between the two tokens
};

constexpr Compound kCompounds[] = {
    {T::TOK_END_KW, T::TOK_REM_KW, T::TOK_ENDREM_KW, 1},
    {T::TOK_END_KW, T::TOK_METHOD_KW, T::TOK_ENDMETHOD_KW, 1},
    {T::TOK_END_KW, T::TOK_FUNCTION_KW, T::TOK_ENDFUNCTION_KW, 1},
    {T::TOK_END_KW, T::TOK_TYPE_KW, T::TOK_ENDTYPE_KW, 1},
    {T::TOK_END_KW, T::TOK_EXTERN_KW, T::TOK_ENDEXTERN_KW, 1},
    {T::TOK_END_KW, T::TOK_IF_KW, T::TOK_ENDIF_KW, 1},
    {T::TOK_END_KW, T::TOK_SELECT_KW, T::TOK_ENDSELECT_KW, 1},
    {T::TOK_END_KW, T::TOK_WHILE_KW, T::TOK_ENDWHILE_KW, 1},
    {T::TOK_END_KW, T::TOK_TRY_KW, T::TOK_ENDTRY_KW, 1},
    {T::TOK_END_KW, T::TOK_PROTOCOL_KW, T::TOK_ENDPROTOCOL_KW, 1},
    {T::TOK_COLON, T::TOK_PLUS, T::TOK_ASSIGN_ADD, 0},
    {T::TOK_COLON, T::TOK_MINUS, T::TOK_ASSIGN_SUBTRACT, 0},
    {T::TOK_COLON, T::TOK_SLASH, T::TOK_ASSIGN_DIVIDE, 0},
    {T::TOK_COLON, T::TOK_ASTERISK, T::TOK_ASSIGN_MULTIPLY, 0},
    {T::TOK_COLON, T::TOK_CARET, T::TOK_ASSIGN_POWER, 0},
    {T::TOK_COLON, T::TOK_SHL_KW, T::TOK_ASSIGN_SHL, 0},
    {T::TOK_COLON, T::TOK_SHR_KW, T::TOK_ASSIGN_SHR, 0},
    {T::TOK_COLON, T::TOK_SAR_KW, T::TOK_ASSIGN_SAR, 0},
    {T::TOK_COLON, T::TOK_MOD_KW, T::TOK_ASSIGN_MOD, 0},
    {T::TOK_COLON, T::TOK_TILDE, T::TOK_ASSIGN_XOR, 0},
    {T::TOK_COLON, T::TOK_AMPERSAND, T::TOK_ASSIGN_AND, 0},
    {T::TOK_COLON, T::TOK_PIPE, T::TOK_ASSIGN_OR, 0},
    {T::TOK_COLON, T::TOK_EQUALS, T::TOK_ASSIGN_AUTO, 0},
    {T::TOK_MINUS, T::TOK_MINUS, T::TOK_DOUBLEMINUS, 0},
    {T::TOK_PLUS, T::TOK_PLUS, T::TOK_DOUBLEPLUS, 0},
};
static_assert(std::size(kCompounds) == 25);

// Kinds that start at least one compound row; every other token moves on at once.
constexpr std::array<bool, T::TOK_MAX_KIND + 1> MakeCompoundFirsts() {
    std::array<bool, T::TOK_MAX_KIND + 1> firsts{};
    for (const Compound& c : kCompounds)
        firsts[c.first] = true;
    return firsts;
}
constexpr std::array<bool, T::TOK_MAX_KIND + 1> kCompoundFirsts = MakeCompoundFirsts();

// The joined kind for two neighbours, or 0. Rows are tried in table order.
inline int JoinedKind(const ScanToken& a, const ScanToken& b) {
    for (const Compound& c : kCompounds) {
        if (a.kind == c.first && b.kind == c.second && b.from - a.to <= c.largestGap)
            return c.joined;
    }
    return 0;
}

// ---- Error messages ---------------------------------------------------------------------------

// The byte as printed by "%d" of a signed 8-bit value.
inline int SignedByte(char c) {
    return static_cast<int8_t>(c);
}

// "%c" of the byte; a zero byte (the end of the input) prints nothing.
inline std::string CharText(char c) {
    return c ? std::string(1, c) : std::string();
}

std::string Position(int line, int column) {
    std::string text(1, '[');
    text += std::to_string(line);
    text += ':';
    text += std::to_string(column);
    text += "] ";
    return text;
}

std::string InvalidTokenMessage(int line, int column, char c) {
    return Position(line, column) + "Invalid token: " + CharText(c) + ":" +
           std::to_string(SignedByte(c)) + "\n";
}

std::string UnterminatedStringMessage(int line, int column) {
    return Position(line, column) + "String literal does not terminate before newline or EOF\n";
}

std::string ExponentRepeatedMessage(int line, int column) {
    return Position(line, column) +
           "Malformed number literal encountered, exponent already provided\n";
}

std::string ExponentMissingMessage(int line, int column, char c) {
    return Position(line, column) +
           "Malformed number literal encountered, exponent expected but not found (" + CharText(c) +
           ":" + std::to_string(SignedByte(c)) + ")\n";
}

}  // namespace

// One run of the scanner. The hot state lives in locals here and is written back once, so the
// compiler need not reload it after every token store.
class ScanPass {
  public:
    explicit ScanPass(Scanner& s)
        : s_(s),
          tokens_(s.tokens_.get()),
          capacity_(s.capacity_),
          count_(s.count_),
          end_(s.end_),
          p_(s.cur_),
          line_(s.line_),
          column_(s.column_) {}

    int run() {
        const int result = scan();
        s_.cur_ = p_;
        s_.line_ = line_;
        s_.column_ = column_;
        if (result == 0) {
            append(T::TOK_EOF, nullptr, nullptr, 0, 0);
            joinCompounds();
        }
        s_.count_ = count_;
        return result;
    }

  private:
    Scanner& s_;
    ScanToken* tokens_;
    uint32_t capacity_;
    int32_t count_;
    const char* const end_;
    const char* p_;
    int32_t line_;
    int32_t column_;

    // Block-comment mode: on from a Rem keyword up to its closing End Rem.
    bool inBlock_ = false;
    const char* remEnd_ = nullptr;
    int32_t remLine_ = 0;
    int32_t remColumn_ = 0;

    void append(int kind, const char* from, const char* to, int line, int column) {
        if (uint64_t(count_) + 2 >= capacity_) grow();
        tokens_[count_++] = ScanToken{kind, from, to, line, column};
    }

    void grow() {
        const uint32_t wanted = std::max<uint64_t>(uint64_t(capacity_) * 2, uint64_t(count_) + 2);
        auto bigger = std::make_unique_for_overwrite<ScanToken[]>(wanted);
        std::copy(tokens_, tokens_ + count_, bigger.get());
        s_.tokens_ = std::move(bigger);
        tokens_ = s_.tokens_.get();
        capacity_ = s_.capacity_ = wanted;
    }

    int fail(std::string message) {
        s_.error_ = std::move(message);
        return 1;
    }

    // The main loop. A zero byte where a token would start ends the input; the buffer holds one
    // at end_, so every look one byte ahead stays inside it.
    int scan() {
        for (;;) {
            while (ClassOf(p_) & kBlank) {
                ++p_;
                ++column_;
            }
            if (*p_ == 0) return 0;
            if (inBlock_) {
                scanBlockTurn();
                continue;
            }
            const char* const start = p_;
            const int line = line_;
            const int column = column_;
            const char c = *p_;
            int kind;
            const char* to;
            switch (c) {
                case '@':
                    kind = p_[1] == '@' ? T::TOK_DOUBLEAT : T::TOK_AT;
                    to = p_ + (kind == T::TOK_DOUBLEAT ? 2 : 1);
                    break;
                case '.':
                    if (ClassOf(p_ + 1) & kDigit) {
                        if (!scanDecimal(to)) return 1;
                        kind = T::TOK_NUMBER_LIT;
                    } else {
                        to = p_ + 1;
                        while (to - p_ < 3 && *to == '.')
                            ++to;
                        kind = to - p_ == 1   ? T::TOK_DOT
                               : to - p_ == 2 ? T::TOK_DOUBLEDOT
                                              : T::TOK_TRIPLEDOT;
                    }
                    break;
                case '\'':
                    to = p_ + 1;
                    while (*to != '\n' && *to != 0)
                        ++to;
                    kind = T::TOK_LINE_COMMENT;
                    break;
                case '%':
                    to = p_ + 1;
                    while (*to == '0' || *to == '1')
                        ++to;
                    kind = to - p_ > 1 ? T::TOK_NUMBER_LIT : T::TOK_PERCENT;
                    break;
                case '$':
                    to = p_ + 1;
                    while (ClassOf(to) & kHexDigit)
                        ++to;
                    kind = to - p_ > 1 ? T::TOK_NUMBER_LIT : T::TOK_DOLLAR;
                    break;
                case '"':
                    // No escapes; a zero byte inside is an ordinary byte, so the bound is end_.
                    to = p_ + 1;
                    while (to < end_ && *to != '"' && *to != '\n')
                        ++to;
                    if (to == end_ || *to == '\n')
                        return fail(UnterminatedStringMessage(line, column + int(to - p_)));
                    ++to;
                    kind = T::TOK_STRING_LIT;
                    break;
                default:
                    if (ClassOf(p_) & kDigit) {
                        if (!scanDecimal(to)) return 1;
                        kind = T::TOK_NUMBER_LIT;
                    } else if (kSingles[static_cast<unsigned char>(c)]) {
                        kind = kSingles[static_cast<unsigned char>(c)];
                        to = p_ + 1;
                        if (c == '\n') {
                            append(kind, start, to, line, column);
                            p_ = to;
                            ++line_;
                            column_ = 1;
                            continue;
                        }
                    } else if (ClassOf(p_) & kWordStart) {
                        to = p_ + 1;
                        while (ClassOf(to) & kWordChar)
                            ++to;
                        kind = WordKind(p_, size_t(to - p_));
                    } else {
                        return fail(InvalidTokenMessage(line, column, c));
                    }
            }
            // Every token but the line feed lies on one line.
            append(kind, start, to, line, column);
            column_ += int(to - p_);
            p_ = to;
            if (kind == T::TOK_REM_KW) {
                inBlock_ = true;
                remEnd_ = to;
                remLine_ = line;
                remColumn_ = column;
            }
        }
    }

    // A decimal literal from p_ (a digit, or a dot before a digit, which is then its one decimal
    // point). On success sets `to` past the literal; on an exponent error records it.
    bool scanDecimal(const char*& to) {
        bool point = *p_ == '.';
        bool exponent = false;
        const char* q = p_ + 1;
        for (;;) {
            const char c = *q;
            if (c == '.') {
                if (point) break;
                point = true;
                ++q;
            } else if (ClassOf(q) & kDigit) {
                ++q;
            } else if (c == 'e' || c == 'E') {
                if (exponent) {
                    fail(ExponentRepeatedMessage(line_, column_ + int(q - p_)));
                    return false;
                }
                const char* reported = q;
                const char* look = q + 1;
                if (*look == '+' || *look == '-') reported = look++;
                if (!(ClassOf(look) & kDigit)) {
                    fail(ExponentMissingMessage(line_, column_ + int(reported - p_), *look));
                    return false;
                }
                exponent = true;
                q = look;
            } else {
                break;  // a zero byte or any other character ends the literal
            }
        }
        to = q;
        return true;
    }

    // Reads a run of ASCII word characters from `from`; words in a Rem block know no others.
    static const char* BlockWordEnd(const char* from) {
        const char* q = from + 1;
        while (ClassOf(q) & kAsciiWordChar)
            ++q;
        return q;
    }

    static bool IsWord(const char* from, const char* to, std::string_view spelling) {
        return size_t(to - from) == spelling.size() && EqualsFolded(from, spelling);
    }

    // One turn of the main loop in block-comment mode, at a non-blank, non-zero byte. Only
    // "EndRem", or "End", one space and "Rem", closes the block; everything else is skipped.
    void scanBlockTurn() {
        const char* const start = p_;
        if (!(ClassOf(p_) & kAsciiWordStart)) {
            if (*p_ == '\n') {
                ++line_;
                column_ = 1;
            } else {
                ++column_;
            }
            ++p_;
            return;
        }
        const int line = line_;
        const int column = column_;
        const char* const wordEnd = BlockWordEnd(p_);
        column_ += int(wordEnd - p_);
        p_ = wordEnd;
        if (IsWord(start, wordEnd, "endrem")) {
            closeBlock(start, wordEnd, line, column);
            return;
        }
        if (!IsWord(start, wordEnd, "end")) return;
        const char* next = wordEnd;
        if (*next == ' ') ++next;
        if (ClassOf(next) & kAsciiWordStart) {
            const char* const nextEnd = BlockWordEnd(next);
            if (IsWord(next, nextEnd, "rem")) {
                column_ += int(nextEnd - wordEnd);
                p_ = nextEnd;
                closeBlock(start, nextEnd, line, column);
                return;
            }
        }
        // Not closed: resume just after the one space, so the next word is read again.
        column_ += int(next - wordEnd);
        p_ = next;
    }

    // The comment's text leaves out the byte right after "Rem" and the byte right before the
    // closing token (the line feeds of the usual layout).
    void closeBlock(const char* from, const char* to, int line, int column) {
        append(T::TOK_BLOCK_COMMENT, remEnd_ + 1, from - 1, remLine_, remColumn_);
        append(T::TOK_ENDREM_KW, from, to, line, column);
        inBlock_ = false;
    }

    // Joins neighbours by the compound table. Equivalent to examining position i, joining its
    // right neighbour into it and re-examining the same i until no row applies, then moving on;
    // done in one forward pass by compacting into a write index instead of erasing.
    void joinCompounds() {
        int32_t write = 0;
        int32_t read = 0;
        for (;;) {
            ScanToken current = tokens_[read++];
            if (current.kind == T::TOK_EOF) {
                tokens_[write++] = current;
                break;
            }
            if (kCompoundFirsts[current.kind]) {
                // TOK_EOF ends the list, so a right neighbour always exists here.
                while (int joined = JoinedKind(current, tokens_[read])) {
                    current.kind = joined;
                    current.to = tokens_[read].to;
                    ++read;
                }
            }
            tokens_[write++] = current;
        }
        count_ = write;
    }
};

Scanner::Scanner(const char* start, const char* end)
    : tokens_(std::make_unique_for_overwrite<ScanToken[]>(kInitialCapacity)),
      start_(start),
      end_(end),
      cur_(start) {}

int Scanner::run() {
    if (error_) return 1;
    if (ran_) return 0;
    ran_ = true;
    return ScanPass(*this).run();
}

int Scanner::getToken(int index, ScanToken& out) const {
    if (index < 0 || index >= count_) {
        out.kind = T::TOK_INVALID;
        return 0;
    }
    out = tokens_[index];
    return out.kind;
}

std::unique_ptr<Scanner> scanner_create(const char* start, const char* end) {
    if (!start || !end || end < start) return nullptr;
    return std::make_unique<Scanner>(start, end);
}

int scanner_run(Scanner* scanner) {
    return scanner ? scanner->run() : 1;
}

int scanner_token_count(const Scanner* scanner) {
    return scanner ? scanner->tokenCount() : 0;
}

int scanner_get_token(const Scanner* scanner, int index, ScanToken& out) {
    if (!scanner) {
        out.kind = T::TOK_INVALID;
        return 0;
    }
    return scanner->getToken(index, out);
}

const std::string* scanner_error(const Scanner* scanner) {
    return scanner ? scanner->error() : nullptr;
}

std::string scan_token_text(const ScanToken* record) {
    if (!record) return std::string(TToken::KindName(TToken::TOK_INVALID));
    return TToken::TextOf(record->kind, record->from, record->to);
}

void scanner_free(std::unique_ptr<Scanner>& scanner) {
    scanner.reset();
}
