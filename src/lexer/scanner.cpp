#include "lexer/scanner.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>

namespace {

using T = TToken;

// ---- Character classes: fixed, ASCII, locale-independent ----------------------------------

enum : uint8_t {
    kBlank = 1 << 0,      // space, tab, carriage return
    kDigit = 1 << 1,      // 0-9
    kHexDigit = 1 << 2,   // 0-9 A-F a-f
    kWordStart = 1 << 3,  // letter, "_" and, outside comments and strings, bytes 128-255
    kWordChar = 1 << 4,   // kWordStart or digit
};

constexpr std::array<uint8_t, 256> MakeClasses() {
    std::array<uint8_t, 256> c{};
    c[' '] = c['\t'] = c['\r'] = kBlank;
    for (int b = '0'; b <= '9'; ++b)
        c[b] = kDigit | kHexDigit | kWordChar;
    for (int b = 'a'; b <= 'z'; ++b) {
        const uint8_t letter = kWordStart | kWordChar;
        c[b] = c[b - 'a' + 'A'] = letter;
    }
    for (int b = 'a'; b <= 'f'; ++b) {
        c[b] |= kHexDigit;
        c[b - 'a' + 'A'] |= kHexDigit;
    }
    c['_'] = kWordStart | kWordChar;
    // Non-ASCII bytes in code (a stray UTF-8 character, say) are taken as part of a word so that
    // they do not stop the scan.
    for (int b = 128; b < 256; ++b)
        c[b] = kWordStart | kWordChar;
    return c;
}
constexpr std::array<uint8_t, 256> kClasses = MakeClasses();

inline uint8_t ClassOf(const char* p) {
    return kClasses[static_cast<unsigned char>(*p)];
}

// ---- Single-character table -----------------------------------------------------------------

constexpr std::array<TokenKind, 256> MakeSingles() {
    std::array<TokenKind, 256> s{};
    s[':'] = TokenKind::Colon;
    s['?'] = TokenKind::Question;
    s['!'] = TokenKind::Bang;
    s['#'] = TokenKind::Hash;
    s['$'] = TokenKind::Dollar;
    s['%'] = TokenKind::Percent;
    s['('] = TokenKind::OpenParen;
    s[')'] = TokenKind::CloseParen;
    s['['] = TokenKind::OpenBracket;
    s[']'] = TokenKind::CloseBracket;
    s['{'] = TokenKind::OpenCurl;
    s['}'] = TokenKind::CloseCurl;
    s['>'] = TokenKind::GreaterThan;
    s['<'] = TokenKind::LessThan;
    s['='] = TokenKind::Equals;
    s['-'] = TokenKind::Minus;
    s['+'] = TokenKind::Plus;
    s['*'] = TokenKind::Asterisk;
    s['^'] = TokenKind::Caret;
    s['~'] = TokenKind::Tilde;
    s['`'] = TokenKind::Grave;
    s['\\'] = TokenKind::Backslash;
    s['/'] = TokenKind::Slash;
    s[','] = TokenKind::Comma;
    s[';'] = TokenKind::Semicolon;
    s['|'] = TokenKind::Pipe;
    s['&'] = TokenKind::Ampersand;
    s['\n'] = TokenKind::Newline;
    return s;
}
constexpr std::array<TokenKind, 256> kSingles = MakeSingles();

// What a byte begins where a token may start: the scan loop's one branch per token.
enum class Lead : uint8_t {
    Invalid,  // no token begins with it
    End,      // the zero byte: the end of the input
    Blank,
    Newline,
    Word,
    Digit,       // a decimal number
    Dot,         // a number when a digit follows; else ".", ".." or "..."
    Single,      // a token of one byte from the single-character table
    Quote,       // a string
    Apostrophe,  // a line comment
    At,          // "@" or "@@"
    Percent,     // a binary number or "%"
    Dollar,      // a hexadecimal number or "$"
};

constexpr std::array<Lead, 256> MakeLeads() {
    std::array<Lead, 256> l{};
    for (int b = 0; b < 256; ++b) {
        if (kSingles[b] != TokenKind::Invalid) l[b] = Lead::Single;
        if (kClasses[b] & kBlank) l[b] = Lead::Blank;
        if (kClasses[b] & kWordStart) l[b] = Lead::Word;
        if (kClasses[b] & kDigit) l[b] = Lead::Digit;
    }
    l[0] = Lead::End;
    l['\n'] = Lead::Newline;
    l['.'] = Lead::Dot;
    l['"'] = Lead::Quote;
    l['\''] = Lead::Apostrophe;
    l['@'] = Lead::At;
    l['%'] = Lead::Percent;
    l['$'] = Lead::Dollar;
    return l;
}
constexpr std::array<Lead, 256> kLeads = MakeLeads();

// ---- Keyword table ----------------------------------------------------------------------------

struct Keyword {
    std::string_view spelling;  // lower case
    TokenKind kind;
};

constexpr Keyword kKeywords[] = {
    {"end", TokenKind::EndKw},
    {"function", TokenKind::FunctionKw},
    {"endfunction", TokenKind::EndFunctionKw},
    {"method", TokenKind::MethodKw},
    {"endmethod", TokenKind::EndMethodKw},
    {"type", TokenKind::TypeKw},
    {"extends", TokenKind::ExtendsKw},
    {"abstract", TokenKind::AbstractKw},
    {"final", TokenKind::FinalKw},
    {"nodebug", TokenKind::NoDebugKw},
    {"endtype", TokenKind::EndTypeKw},
    {"extern", TokenKind::ExternKw},
    {"endextern", TokenKind::EndExternKw},
    {"rem", TokenKind::RemKw},
    {"endrem", TokenKind::EndRemKw},
    {"float", TokenKind::FloatKw},
    {"double", TokenKind::DoubleKw},
    {"byte", TokenKind::ByteKw},
    {"short", TokenKind::ShortKw},
    {"int", TokenKind::IntKw},
    {"long", TokenKind::LongKw},
    {"string", TokenKind::StringKw},
    {"object", TokenKind::ObjectKw},
    {"local", TokenKind::LocalKw},
    {"global", TokenKind::GlobalKw},
    {"const", TokenKind::ConstKw},
    {"varptr", TokenKind::VarPtrKw},
    {"ptr", TokenKind::PtrKw},
    {"var", TokenKind::VarKw},
    {"null", TokenKind::NullKw},
    {"strict", TokenKind::StrictKw},
    {"superstrict", TokenKind::SuperStrictKw},
    {"framework", TokenKind::FrameworkKw},
    {"module", TokenKind::ModuleKw},
    {"moduleinfo", TokenKind::ModuleInfoKw},
    {"import", TokenKind::ImportKw},
    {"include", TokenKind::IncludeKw},
    {"private", TokenKind::PrivateKw},
    {"public", TokenKind::PublicKw},
    {"or", TokenKind::OrKw},
    {"and", TokenKind::AndKw},
    {"shr", TokenKind::ShrKw},
    {"shl", TokenKind::ShlKw},
    {"sar", TokenKind::SarKw},
    {"mod", TokenKind::ModKw},
    {"not", TokenKind::NotKw},
    {"while", TokenKind::WhileKw},
    {"wend", TokenKind::WendKw},
    {"endwhile", TokenKind::EndWhileKw},
    {"for", TokenKind::ForKw},
    {"next", TokenKind::NextKw},
    {"until", TokenKind::UntilKw},
    {"to", TokenKind::ToKw},
    {"eachin", TokenKind::EachInKw},
    {"repeat", TokenKind::RepeatKw},
    {"forever", TokenKind::ForeverKw},
    {"if", TokenKind::IfKw},
    {"endif", TokenKind::EndIfKw},
    {"else", TokenKind::ElseKw},
    {"elseif", TokenKind::ElseIfKw},
    {"then", TokenKind::ThenKw},
    {"select", TokenKind::SelectKw},
    {"case", TokenKind::CaseKw},
    {"default", TokenKind::DefaultKw},
    {"endselect", TokenKind::EndSelectKw},
    {"self", TokenKind::SelfKw},
    {"super", TokenKind::SuperKw},
    {"pi", TokenKind::PiKw},
    {"new", TokenKind::NewKw},
    {"protocol", TokenKind::ProtocolKw},
    {"endprotocol", TokenKind::EndProtocolKw},
    {"auto", TokenKind::AutoKw},
    {"implements", TokenKind::ImplementsKw},
    {"true", TokenKind::TrueKw},
    {"false", TokenKind::FalseKw},
    {"try", TokenKind::TryKw},
    {"catch", TokenKind::CatchKw},
    {"finally", TokenKind::FinallyKw},
    {"endtry", TokenKind::EndTryKw},
};
constexpr int kKeywordCount = int(std::size(kKeywords));
static_assert(kKeywordCount == 79);

// The table holds the parser's soft words too (Scanner::kSoftWords): they stay identifiers, and
// the scan marks where each one stands, so that the parser reads their kinds from the marks.
constexpr size_t kMaxKeywordLength = 14;
constexpr uint64_t kFold = 0x2020202020202020;  // OR-ed into every byte of a key

// Case-insensitive equality of a word with a lower-case, letters-only spelling. OR-ing 0x20
// maps a byte onto a lower-case letter only when the byte is that letter in either case.
inline bool EqualsFolded(const char* word, std::string_view spelling) {
    for (size_t i = 0; i < spelling.size(); ++i) {
        if ((static_cast<unsigned char>(word[i]) | 0x20) != static_cast<unsigned char>(spelling[i]))
            return false;
    }
    return true;
}

// A word of 2 to 14 bytes is keyed by two loads that between them cover it, the first and the
// last 8, 4 or 2 bytes (the same bytes when the word is that long), each zero-extended and
// OR-ed with 0x20 in every byte. Both loads and the length together say the word exactly, and
// they match a keyword's key exactly when every byte folds onto the spelling's byte, as in
// `EqualsFolded` (a word's bytes are letters, digits and `_`, which fold onto no other word
// byte). A multiplicative hash of the key picks the one slot a keyword could be in.
constexpr size_t KeyWidth(size_t length) {
    return length >= 8 ? 8 : length >= 4 ? 4 : 2;
}

// The integer a load of `width` bytes at `from` reads, in the machine's byte order.
constexpr uint64_t PackKey(std::string_view spelling, size_t from, size_t width) {
    uint64_t v = 0;
    for (size_t i = 0; i < width; ++i) {
        const size_t shift = std::endian::native == std::endian::little ? i : width - 1 - i;
        v |= uint64_t(static_cast<unsigned char>(spelling[from + i])) << (8 * shift);
    }
    return v | kFold;
}

// The rotation and the multiplier were found by trying random ones until no two words shared a
// slot; `MakeKeywordSlots` refuses to compile if a new word breaks that.
constexpr int kKeywordSlotBits = 9;
constexpr size_t KeywordSlot(uint64_t head, uint64_t tail) {
    const uint32_t mixed = uint32_t(head ^ std::rotl(tail, 4));
    return size_t(uint32_t(mixed * 0xe6e49581u) >> (32 - kKeywordSlotBits));
}

// A word's code: its kind in the low byte, and above it 1 + its place in Scanner::kSoftWords for
// a soft word, kRemMark for Rem: the scan tests the one code for both.
constexpr uint32_t kSoftShift = 8;
constexpr uint32_t kRemMark = 0x80;

struct KeywordEntry {
    uint64_t head = 0;
    uint64_t tail = 0;
    uint32_t length = 0;  // 0: an empty slot, which no word matches
    uint32_t code = uint32_t(TokenKind::Id);
};

constexpr std::array<KeywordEntry, size_t(1) << kKeywordSlotBits> MakeKeywordSlots() {
    std::array<KeywordEntry, size_t(1) << kKeywordSlotBits> slots{};
    const auto place = [&](std::string_view spelling, uint32_t code) {
        const size_t length = spelling.size();
        if (length < 2 || length > kMaxKeywordLength) throw "keyword length out of range";
        for (char c : spelling)
            if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
                throw "a keyword spelling is lower-case letters, digits and _ only";
        const size_t width = KeyWidth(length);
        const KeywordEntry e{PackKey(spelling, 0, width), PackKey(spelling, length - width, width),
                             uint32_t(length), code};
        KeywordEntry& slot = slots[KeywordSlot(e.head, e.tail)];
        if (slot.length != 0) throw "two words share a slot: choose another rotation or multiplier";
        slot = e;
    };
    for (const Keyword& k : kKeywords) {
        for (char c : k.spelling)
            if (c < 'a' || c > 'z') throw "a keyword spelling is lower-case letters only";
        place(k.spelling,
              uint32_t(k.kind) | (k.kind == TokenKind::RemKw ? kRemMark << kSoftShift : 0));
    }
    for (size_t i = 0; i < std::size(Scanner::kSoftWords); ++i)
        place(Scanner::kSoftWords[i], uint32_t(TokenKind::Id) | uint32_t(i + 1) << kSoftShift);
    return slots;
}
constexpr auto kKeywordSlots = MakeKeywordSlots();

template <typename U>
inline uint64_t LoadKey(const char* p) {
    U u;
    std::memcpy(&u, p, sizeof u);
    return uint64_t(u) | kFold;
}

// Inlined into the scan loop, which calls it for every word: the word's code (kSoftShift).
[[gnu::always_inline]] inline uint32_t WordCode(const char* word, size_t length) {
    if (length - 2 > kMaxKeywordLength - 2) return uint32_t(TokenKind::Id);  // also length < 2
    uint64_t head;
    uint64_t tail;
    if (length >= 8) {
        head = LoadKey<uint64_t>(word);
        tail = LoadKey<uint64_t>(word + length - 8);
    } else if (length >= 4) {
        head = LoadKey<uint32_t>(word);
        tail = LoadKey<uint32_t>(word + length - 4);
    } else {
        head = LoadKey<uint16_t>(word);
        tail = LoadKey<uint16_t>(word + length - 2);
    }
    const KeywordEntry& e = kKeywordSlots[KeywordSlot(head, tail)];
    return ((head ^ e.head) | (tail ^ e.tail) | (length ^ e.length)) == 0 ? e.code
                                                                          : uint32_t(TokenKind::Id);
}

// ---- Compound table ---------------------------------------------------------------------------

struct Compound {
    TokenKind first;
    TokenKind second;
    TokenKind joined;
    int largestGap;  // bytes allowed between the two tokens
};

constexpr Compound kCompounds[] = {
    {TokenKind::EndKw, TokenKind::RemKw, TokenKind::EndRemKw, 1},
    {TokenKind::EndKw, TokenKind::MethodKw, TokenKind::EndMethodKw, 1},
    {TokenKind::EndKw, TokenKind::FunctionKw, TokenKind::EndFunctionKw, 1},
    {TokenKind::EndKw, TokenKind::TypeKw, TokenKind::EndTypeKw, 1},
    {TokenKind::EndKw, TokenKind::ExternKw, TokenKind::EndExternKw, 1},
    {TokenKind::EndKw, TokenKind::IfKw, TokenKind::EndIfKw, 1},
    {TokenKind::EndKw, TokenKind::SelectKw, TokenKind::EndSelectKw, 1},
    {TokenKind::EndKw, TokenKind::WhileKw, TokenKind::EndWhileKw, 1},
    {TokenKind::EndKw, TokenKind::TryKw, TokenKind::EndTryKw, 1},
    {TokenKind::EndKw, TokenKind::ProtocolKw, TokenKind::EndProtocolKw, 1},
    {TokenKind::Colon, TokenKind::Plus, TokenKind::AssignAdd, 0},
    {TokenKind::Colon, TokenKind::Minus, TokenKind::AssignSubtract, 0},
    {TokenKind::Colon, TokenKind::Slash, TokenKind::AssignDivide, 0},
    {TokenKind::Colon, TokenKind::Asterisk, TokenKind::AssignMultiply, 0},
    {TokenKind::Colon, TokenKind::Caret, TokenKind::AssignPower, 0},
    {TokenKind::Colon, TokenKind::ShlKw, TokenKind::AssignShl, 0},
    {TokenKind::Colon, TokenKind::ShrKw, TokenKind::AssignShr, 0},
    {TokenKind::Colon, TokenKind::SarKw, TokenKind::AssignSar, 0},
    {TokenKind::Colon, TokenKind::ModKw, TokenKind::AssignMod, 0},
    {TokenKind::Colon, TokenKind::Tilde, TokenKind::AssignXor, 0},
    {TokenKind::Colon, TokenKind::Ampersand, TokenKind::AssignAnd, 0},
    {TokenKind::Colon, TokenKind::Pipe, TokenKind::AssignOr, 0},
    {TokenKind::Colon, TokenKind::Equals, TokenKind::AssignAuto, 0},
    {TokenKind::Minus, TokenKind::Minus, TokenKind::DoubleMinus, 0},
    {TokenKind::Plus, TokenKind::Plus, TokenKind::DoublePlus, 0},
};
static_assert(std::size(kCompounds) == 25);

// No two rows share a (first, second) pair, so "the first row that applies" is the one row for
// the pair, when its gap allows. The pass looks that row up instead of walking the table. The
// table also has rows that join nothing: a number before a `.` or a number (kMarkNumber), which
// Join marks for the parser (Scanner::marks), since such pairs are looked up anyway.
struct JoinCell {
    TokenKind joined;  // Invalid: no row for this pair
    int8_t largestGap;
};
constexpr TokenKind kMarkNumber = TokenKind::NumberLit;  // no compound is a number
constexpr size_t kKindSlots = kTokenKindCount;

struct JoinTable {
    std::array<uint8_t, kKindSlots> group{};  // 0, or 1 + index of the first kind's group
    std::array<std::array<JoinCell, kKindSlots>, 5> cells{};
    std::array<bool, kKindSlots> second{};  // whether the kind is the second of a row
};

constexpr JoinTable MakeJoinTable() {
    JoinTable table;
    int groups = 0;
    for (const Compound& c : kCompounds) {
        uint8_t& group = table.group[KindIndex(c.first)];
        if (!group) group = uint8_t(++groups);
        JoinCell& cell = table.cells[group - 1][KindIndex(c.second)];
        if (cell.joined != TokenKind::Invalid)
            throw "two compound rows for one pair";  // not a constant expression
        cell = {c.joined, int8_t(c.largestGap)};
        table.second[KindIndex(c.second)] = true;
    }
    if (table.group[KindIndex(TokenKind::NumberLit)]) throw "a compound begins with a number";
    table.group[KindIndex(TokenKind::NumberLit)] = uint8_t(++groups);
    for (TokenKind second : {TokenKind::Dot, TokenKind::NumberLit}) {
        table.cells[groups - 1][KindIndex(second)] = {kMarkNumber, 0};
        table.second[KindIndex(second)] = true;
    }
    if (groups > 5) throw "more first kinds than groups";
    return table;
}
constexpr JoinTable kJoinTable = MakeJoinTable();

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

// ---- Scanning helpers on plain values, so the main loop keeps its state in registers -------

// Result of reading a decimal literal: its end, or where and why it is malformed.
struct DecimalScan {
    const char* end;
    enum { kOk, kExponentRepeated, kExponentMissing } error;
    const char* errorAt;  // the second "e", or the "e" (its sign, when there is one)
    char offending;       // for kExponentMissing: the byte that should have been a digit
};

// A decimal literal from `p`: a digit, or a dot before a digit (then its one decimal point). The
// buffer's terminating zero stops it, as any byte that is no part of a number does.
inline DecimalScan ScanDecimal(const char* p) {
    bool point = *p == '.';
    bool exponent = false;
    const char* q = p + 1;
    for (;;) {
        const char c = *q;
        if (ClassOf(q) & kDigit) {
            ++q;
        } else if (c == '.') {
            if (point) break;
            point = true;
            ++q;
        } else if (c == 'e' || c == 'E') {
            if (exponent) return {q, DecimalScan::kExponentRepeated, q, 0};
            const char* reported = q;
            const char* look = q + 1;
            if (*look == '+' || *look == '-') reported = look++;
            if (!(ClassOf(look) & kDigit))
                return {q, DecimalScan::kExponentMissing, reported, *look};
            exponent = true;
            q = look;
        } else {
            break;
        }
    }
    return {q, DecimalScan::kOk, nullptr, 0};
}

// The line feed or zero byte that ends the line `p` lies on.
inline const char* LineEnd(const char* p) {
    return p + std::strcspn(p, "\n");
}

// The end of a run of word characters that starts at `p`.
inline const char* WordEnd(const char* p) {
    // Four bytes a round: most words end within one or two, and the loop's own step is paid a
    // quarter as often.
    const char* q = p + 1;
    for (;; q += 4) {
        if (!(ClassOf(q) & kWordChar)) return q;
        if (!(ClassOf(q + 1) & kWordChar)) return q + 1;
        if (!(ClassOf(q + 2) & kWordChar)) return q + 2;
        if (!(ClassOf(q + 3) & kWordChar)) return q + 3;
    }
}

// How many bytes at `p` close a Rem block: a line whose first word, after blanks and tabs, begins
// with "EndRem" or "End Rem" (one blank), in any letter case, closes it, as the compiler's
// ParseRemStmt reads the block (a prefix: "EndRemark" closes too). 0 when the line does not.
inline int RemCloserLength(const char* p, const char* end) {
    if (end - p >= 6 && EqualsFolded(p, "endrem")) return 6;
    if (end - p >= 7 && EqualsFolded(p, "end") && p[3] == ' ' && EqualsFolded(p + 4, "rem"))
        return 7;
    return 0;
}

// The end of the multi-line string that the three quotes at `p` open, past its closing three
// quotes; nullptr when they are never closed. Like the compiler's toker, three quotes open such a
// string wherever they stand and whatever follows them, and the next three quotes close it.
const char* TripleQuotedEnd(const char* p, const char* end) {
    const std::string_view rest(p + 3, size_t(end - (p + 3)));
    const size_t close = rest.find(R"(""")");
    if (close == std::string_view::npos) return nullptr;
    return p + 3 + close + 3;
}

}  // namespace

// One run of the scanner over its buffer. The position, line, column and token array live in
// locals and are written back once at the end.
class ScanPass {
  public:
    // Compound tokens are joined as they are appended: the newest token is joined into the one
    // before it when a row applies, and the joined token then meets the next one. That is the
    // left-to-right pass over the finished list (examine position i, join its right neighbour
    // into it while a row applies, then move on), without a second walk over the tokens. The
    // tokens before a lexical error are joined like all others, so that an "End Type" before the
    // error is still one token.
    static int Run(Scanner& s, bool join) {
        const int result = join ? Scan<true>(s) : Scan<false>(s);
        if (!join) s.marks_.clear();  // half made: the compound table marks the numbers
        if (result == 0) Append(s, TokenKind::Eof, nullptr, nullptr, 0, 0);
        return result;
    }

  private:
    // The free slots of the last block: from `next` up to `end`.
    struct Storage {
        PackedToken* next;
        PackedToken* end;
    };

    // A new block of kBlockSize slots. A first block smaller than that (sized to a small buffer,
    // which cannot fill it) is replaced by a full one, so token i lies in block i / kBlockSize.
    [[gnu::noinline]] static Storage Grow(Scanner& s, int32_t count) {
        auto block = std::make_unique_for_overwrite<PackedToken[]>(Scanner::kBlockSize);
        if (s.blocks_.size() == 1 && s.capacity_ < Scanner::kBlockSize) {
            std::copy(s.blocks_[0].get(), s.blocks_[0].get() + count, block.get());
            s.blocks_[0] = std::move(block);
            s.capacity_ = Scanner::kBlockSize;
        } else {
            s.blocks_.push_back(std::move(block));
            s.blockLines_.push_back(0);
            s.capacity_ += Scanner::kBlockSize;
        }
        PackedToken* const last = s.blocks_.back().get();
        return {last + (count & (Scanner::kBlockSize - 1)), last + Scanner::kBlockSize};
    }

    static PackedToken* Slot(Scanner& s, int32_t index) {
        return &s.blocks_[size_t(index) >> Scanner::kBlockShift]
                         [size_t(index) & (Scanner::kBlockSize - 1)];
    }

    // Writes token `index` into its slot; `from` is nullptr only for TokenKind::Eof.
    static void Pack(Scanner& s, PackedToken& slot, int32_t index, TokenKind kind, const char* from,
                     const char* to, int line, int column) {
        const size_t block = size_t(index) >> Scanner::kBlockShift;
        if ((uint32_t(index) & (Scanner::kBlockSize - 1)) == 0) s.blockLines_[block] = line;
        // Made in a local and stored once: a record's byte fields may alias anything, so
        // writing them one by one would make every later read of the scanner's fields a load.
        PackedToken packed{0, 0, kind, PackedToken::kIrregular};
        if (from) {
            packed.start = uint32_t(from - s.start_);
            const int64_t delta = int64_t(line) - s.blockLines_[block];
            const std::ptrdiff_t extent = to - from;
            const bool regular =
                delta >= 0 && delta <= 0xFFFF && extent >= -1 &&
                extent < PackedToken::kIrregular - 1 && line >= 1 &&
                size_t(line) <= s.lineStarts_.size() &&
                int64_t(column) == int64_t(packed.start) - s.lineStarts_[size_t(line - 1)] + 1;
            if (regular) {
                packed.lineDelta = uint16_t(delta);
                packed.size = uint8_t(extent + 1);
            } else {
                s.irregular_.push_back({index, line, column, int32_t(extent)});
            }
        }
        slot = packed;
    }

    // The extent of the last token written, `slot`.
    static std::ptrdiff_t LastExtent(const Scanner& s, const PackedToken& slot) {
        return slot.size != PackedToken::kIrregular ? std::ptrdiff_t(slot.size) - 1
                                                    : s.irregular_.back().extent;
    }

    // Gives the last token written, `slot` (token `index`), a new extent.
    static void SetLastExtent(Scanner& s, PackedToken& slot, int32_t index, std::ptrdiff_t extent) {
        if (slot.size == PackedToken::kIrregular) {
            s.irregular_.back().extent = int32_t(extent);
        } else if (extent >= -1 && extent < PackedToken::kIrregular - 1) {
            slot.size = uint8_t(extent + 1);
        } else {
            const TToken t = s.token(index);
            s.irregular_.push_back({index, t.line, t.column, int32_t(extent)});
            slot.size = PackedToken::kIrregular;
            slot.lineDelta = 0;
        }
    }

    static void Append(Scanner& s, TokenKind kind, const char* from, const char* to, int line,
                       int column) {
        PackedToken* slot =
            uint32_t(s.count_) < s.capacity_ ? Slot(s, s.count_) : Grow(s, s.count_).next;
        Pack(s, *slot, s.count_, kind, from, to, line, column);
        ++s.count_;
    }

    // The number of tokens stored, when the free slots begin at `next`.
    static int32_t CountAt(const Scanner& s, const PackedToken* next) {
        return int32_t((s.blocks_.size() - 1) << Scanner::kBlockShift) +
               int32_t(next - s.blocks_.back().get());
    }

    // Joins a token into the last one stored (the one before `next`) by `cell`, the row for
    // their kinds, when the gap between them allows; true when it did. Values in and out, so
    // that the scan's locals stay in registers. A row of kMarkNumber marks the number instead.
    [[gnu::noinline]] static bool Join(Scanner& s, PackedToken* next, JoinCell cell,
                                       const char* from, const char* to, int32_t& tooLongAt) {
        const int32_t lastIndex = CountAt(s, next) - 1;
        if (cell.joined == kMarkNumber) {
            s.marks_.push_back({lastIndex, Scanner::kNumberBeforeDot});
            return false;
        }
        PackedToken& last = next != s.blocks_.back().get() ? next[-1] : *Slot(s, lastIndex);
        const char* const lastFrom = s.start_ + last.start;
        if (from - (lastFrom + LastExtent(s, last)) > cell.largestGap) return false;
        if (to - lastFrom > T::kLongestExtent && tooLongAt < 0) tooLongAt = lastIndex;
        last.kind = cell.joined;
        SetLastExtent(s, last, lastIndex, to - lastFrom);
        return true;
    }

    // The row for the last token's kind, `lastKind`, and a token of `kind` after it; its
    // joined kind is Invalid when there is none.
    static JoinCell RowFor(TokenKind lastKind, TokenKind kind) {
        const int group = kJoinTable.group[KindIndex(lastKind)];
        return group ? kJoinTable.cells[group - 1][KindIndex(kind)] : JoinCell{};
    }

    // Where the last block's slots end.
    static PackedToken* BlockEnd(const Scanner& s) {
        return s.blocks_.back().get() + std::min(s.capacity_, Scanner::kBlockSize);
    }

    // Stores any token, on any line, through Pack, after a new block when the last is full,
    // or joins it into the last one when `join` allows and a row applies: the next free slot.
    [[gnu::noinline]] static PackedToken* AppendAt(Scanner& s, PackedToken* next, bool join,
                                                   TokenKind kind, const char* from, const char* to,
                                                   int line, int column, int32_t& tooLongAt) {
        const int32_t count = CountAt(s, next);
        if (join && count > 0) {
            const JoinCell cell = RowFor(Slot(s, count - 1)->kind, kind);
            if (cell.joined != TokenKind::Invalid && Join(s, next, cell, from, to, tooLongAt))
                return next;
        }
        if (to - from > T::kLongestExtent && tooLongAt < 0) tooLongAt = count;
        if (next == BlockEnd(s)) {
            s.count_ = count;
            next = Grow(s, count).next;
        }
        Pack(s, *next, count, kind, from, to, line, column);
        return next + 1;
    }

    // More room for line starts, the vector being full with the scan at `at`: as many as the
    // lines so far foretell for the whole buffer and an eighth more, and at least a quarter
    // more than now, so that the growth stays geometric. Their new home.
    [[gnu::noinline]] static uint32_t* MoreLines(Scanner& s, const char* at) {
        const size_t now = s.lineStarts_.size();
        const double scanned = double(std::max<std::ptrdiff_t>(at - s.start_, 1));
        const double foretold = double(now) * double(s.end_ - s.start_ + 1) / scanned * 1.125;
        s.lineStarts_.resize(std::max(now + now / 4 + 16, size_t(foretold) + 16));
        return s.lineStarts_.data();
    }

    static std::string TooLongMessage(int line, int column) {
        return Position(line, column) + "Token is longer than " +
               std::to_string(T::kLongestExtent) + " bytes\n";
    }

    // `marked`: how many bytes from the error's position it marks.
    [[gnu::noinline]] static int Fail(Scanner& s, std::string message, std::ptrdiff_t marked = 1) {
        if (!s.error_) {
            s.error_ = std::move(message);
            s.errorLength_ = int32_t(std::max<std::ptrdiff_t>(marked, 1));
        }
        return 1;
    }

    // The main loop. A zero byte where a token would start ends the input; the buffer holds one
    // at its end, so every look one byte ahead stays inside it.
    template <bool kJoin>
    static int Scan(Scanner& s) {
        const char* const end = s.end_;
        const char* const text = s.start_;
        const char* p = s.cur_;
        // The next free slot of the last block. The token count follows from it and the
        // blocks, so the loop keeps no count of its own.
        PackedToken* next =
            uint32_t(s.count_) < s.capacity_ ? Slot(s, s.count_) : Grow(s, s.count_).next;
        if (s.count_ == 0) s.blockLines_[0] = s.line_;
        // The first token that its record cannot hold: the scan ends there with an error.
        int32_t tooLongAt = -1;
        // The line starts are written through a pointer into the vector, made as long as its
        // room and longer (MoreLines) when that is full; `finish` cuts it to the starts
        // written. Line n begins at lines[n - 1], so the line being read is the count of starts
        // written.
        const size_t linesKnown = s.lineStarts_.size();
        s.lineStarts_.resize(std::max(s.lineStarts_.capacity(), linesKnown + 1));
        uint32_t* lines = s.lineStarts_.data();
        uint32_t* lineNext = lines + linesKnown;
        uint32_t* linesEnd = lines + s.lineStarts_.size();
        const auto lineOf = [&]() __attribute__((always_inline)) {
            return int32_t(lineNext - lines);
        };
        const auto columnOf = [&](const char* at) __attribute__((always_inline)) {
            return int(at - (text + lineNext[-1])) + 1;
        };
        // The line of the last block's first token, and the line being read counted from it:
        // what a record holds.
        int32_t blockLine = s.blockLines_.back();
        uint32_t lineInBlock = uint32_t(lineOf() - blockLine);
        // Up to where a token is stored at once: the block's end, or `next` while the line
        // being read lies more than a record's 65,535 lines below the block's first token or
        // no token lies before `next` in its block (the first of a block is stored by
        // AppendAt), so that a token stored at once can look at the one before it.
        PackedToken* fastEnd =
            lineInBlock <= 0xFFFF && next != s.blocks_.back().get() ? BlockEnd(s) : next;
        const auto newLine = [&](const char* at) __attribute__((always_inline)) {
            if (lineNext == linesEnd) {
                const size_t written = size_t(lineNext - lines);
                lines = MoreLines(s, at);
                lineNext = lines + written;
                linesEnd = lines + s.lineStarts_.size();
            }
            if (++lineInBlock > 0xFFFF) fastEnd = next;
            *lineNext++ = uint32_t(at - text);
        };
        const auto appendAt = [&](TokenKind kind, const char* from, const char* to, int tokenLine,
                                  int tokenColumn) __attribute__((always_inline)) {
            next = AppendAt(s, next, kJoin, kind, from, to, tokenLine, tokenColumn, tooLongAt);
            blockLine = s.blockLines_.back();
            lineInBlock = uint32_t(lineOf() - blockLine);
            fastEnd = lineInBlock <= 0xFFFF ? BlockEnd(s) : next;
        };
        // A token on the line being read. Only a kind that is the second of a row looks at the
        // token before it; a short one is then stored at once, any other through AppendAt.
        const auto append = [&](TokenKind kind, const char* from, const char* to)
            __attribute__((always_inline)) {
            if (next != fastEnd) {
                if constexpr (kJoin) {
                    if (kJoinTable.second[KindIndex(kind)]) {
                        const JoinCell cell = RowFor(next[-1].kind, kind);
                        if (cell.joined != TokenKind::Invalid &&
                            Join(s, next, cell, from, to, tooLongAt))
                            return;
                    }
                }
                const std::ptrdiff_t extent = to - from;
                if (uint64_t(extent) < uint64_t(PackedToken::kIrregular - 1)) {
                    *next++ = PackedToken{uint32_t(from - text), uint16_t(lineInBlock), kind,
                                          uint8_t(extent + 1)};
                    return;
                }
            }
            appendAt(kind, from, to, lineOf(), columnOf(from));
        };
        const auto finish = [&](int result) __attribute__((always_inline)) {
            int32_t count = CountAt(s, next);
            if (tooLongAt >= 0) {
                const TToken t = s.token(tooLongAt);
                s.error_ = TooLongMessage(t.line, t.column);
                count = tooLongAt;
                result = 1;
            }
            s.cur_ = p;
            s.line_ = lineOf();
            s.column_ = columnOf(p);
            s.count_ = count;
            s.lineStarts_.resize(size_t(lineNext - lines));
            return result;
        };
        for (;;) {
            const char c = *p;
            switch (kLeads[static_cast<unsigned char>(c)]) {
                case Lead::Blank:
                    do
                        ++p;
                    while (ClassOf(p) & kBlank);
                    continue;
                case Lead::Word: {
                    const char* const to = WordEnd(p);
                    const uint32_t code = WordCode(p, size_t(to - p));
                    const TokenKind kind = TokenKind(uint8_t(code));
                    append(kind, p, to);
                    if (code >> kSoftShift == 0) [[likely]] {
                        p = to;
                        continue;
                    }
                    if (kind != TokenKind::RemKw) {
                        // A soft word: an identifier, never joined into the token before it.
                        s.marks_.push_back({CountAt(s, next) - 1, uint8_t(code >> kSoftShift)});
                        p = to;
                        continue;
                    }
                    // A Rem block: the rest of the Rem's line and every following line up to
                    // one that closes the block are one comment. A zero byte ends the input
                    // here too.
                    const int32_t remLine = lineOf();
                    const int remColumn = columnOf(p);
                    p = to;
                    for (;;) {
                        p = LineEnd(p);
                        if (*p == 0) return finish(0);
                        ++p;
                        newLine(p);
                        const char* first = p;
                        while (ClassOf(first) & kBlank)
                            ++first;
                        if (const int closer = RemCloserLength(first, end)) {
                            // The text leaves out the byte right after "Rem" and the byte right
                            // before the closing token (the line feeds of the usual layout).
                            appendAt(TokenKind::BlockComment, to + 1, first - 1, remLine,
                                     remColumn);
                            append(TokenKind::EndRemKw, first, first + closer);
                            p = first + closer;
                            break;
                        }
                    }
                    continue;
                }
                case Lead::Single:
                    append(kSingles[static_cast<unsigned char>(c)], p, p + 1);
                    ++p;
                    continue;
                case Lead::Newline:
                    append(TokenKind::Newline, p, p + 1);
                    ++p;
                    newLine(p);
                    // The indentation of the next line, without a turn through the switch.
                    while (ClassOf(p) & kBlank)
                        ++p;
                    continue;
                case Lead::Digit:
                    break;
                case Lead::Dot:
                    if (ClassOf(p + 1) & kDigit) break;
                    {
                        const char* to = p + 1;
                        while (to - p < 3 && *to == '.')
                            ++to;
                        append(to - p == 1   ? TokenKind::Dot
                               : to - p == 2 ? TokenKind::DoubleDot
                                             : TokenKind::TripleDot,
                               p, to);
                        p = to;
                    }
                    continue;
                case Lead::Apostrophe: {
                    const char* const to = LineEnd(p + 1);
                    append(TokenKind::LineComment, p, to);
                    p = to;
                    continue;
                }
                case Lead::Quote: {
                    if (p[1] == '"' && p[2] == '"') {
                        const char* const close = TripleQuotedEnd(p, end);
                        if (!close) {
                            const int line = lineOf();
                            const int column = columnOf(p);
                            finish(1);
                            return Fail(s, UnterminatedStringMessage(line, column), LineEnd(p) - p);
                        }
                        // One token across lines; the scan goes on after its closing quotes.
                        append(TokenKind::StringLit, p, close);
                        const int32_t openedOn = lineOf();
                        for (const char* q = p; q < close; ++q)
                            if (*q == '\n') newLine(q + 1);
                        if (lineOf() != openedOn)
                            s.multiLineStrings_.push_back(
                                {uint32_t(p - text), uint32_t(close - text)});
                        p = close;
                        continue;
                    }
                    // No escapes; a zero byte inside is an ordinary byte, so the bound is the
                    // end of the buffer.
                    const char* to = p + 1;
                    for (;;) {
                        to += std::strcspn(to, "\"\n");
                        if (*to != 0 || to == end) break;
                        ++to;
                    }
                    if (to == end || *to == '\n') {
                        const int line = lineOf();
                        const int column = columnOf(p);
                        finish(1);
                        return Fail(s, UnterminatedStringMessage(line, column), to - p);
                    }
                    ++to;
                    append(TokenKind::StringLit, p, to);
                    p = to;
                    continue;
                }
                case Lead::At: {
                    const bool twice = p[1] == '@';
                    append(twice ? TokenKind::DoubleAt : TokenKind::At, p, p + (twice ? 2 : 1));
                    p += twice ? 2 : 1;
                    continue;
                }
                case Lead::Percent: {
                    const char* to = p + 1;
                    while (*to == '0' || *to == '1')
                        ++to;
                    append(to - p > 1 ? TokenKind::NumberLit : TokenKind::Percent, p, to);
                    p = to;
                    continue;
                }
                case Lead::Dollar: {
                    const char* to = p + 1;
                    while (ClassOf(to) & kHexDigit)
                        ++to;
                    append(to - p > 1 ? TokenKind::NumberLit : TokenKind::Dollar, p, to);
                    p = to;
                    continue;
                }
                case Lead::End:
                    return finish(0);
                case Lead::Invalid: {
                    const int line = lineOf();
                    const int column = columnOf(p);
                    finish(1);
                    return Fail(s, InvalidTokenMessage(line, column, c));
                }
                default:
                    __builtin_unreachable();  // the table holds only the cases above
            }
            // A decimal number: a digit, or a dot before a digit.
            const DecimalScan number = ScanDecimal(p);
            if (number.error != DecimalScan::kOk) {
                const int line = lineOf();
                const int at = columnOf(p) + int(number.errorAt - p);
                finish(1);
                return Fail(s, number.error == DecimalScan::kExponentRepeated
                                   ? ExponentRepeatedMessage(line, at)
                                   : ExponentMissingMessage(line, at, number.offending));
            }
            append(TokenKind::NumberLit, p, number.end);
            p = number.end;
        }
    }
};

namespace {

// Every token but the end-of-file token covers at least one byte of its own (a Rem block's
// comment token comes with a closing token of six bytes or more), so a buffer of n bytes yields
// at most n + 1 tokens. The first block has that many slots, up to a full block, so a small file
// never needs a second one; the slots are not initialised, so pages that no token reaches are
// never touched.
uint32_t InitialCapacity(const char* start, const char* end) {
    const uint64_t bound = uint64_t(end - start) + 3;
    return uint32_t(std::max<uint64_t>(Scanner::kInitialCapacity,
                                       std::min<uint64_t>(bound, Scanner::kBlockSize)));
}

}  // namespace

Scanner::Scanner(const char* start, const char* end)
    : capacity_(InitialCapacity(start, end)), start_(start), end_(end), cur_(start) {
    blocks_.push_back(std::make_unique_for_overwrite<PackedToken[]>(capacity_));
    blockLines_.push_back(1);
    // Room for a line every 24 bytes, more than most files need; the scan makes more when a
    // file needs it.
    lineStarts_.reserve(size_t(end - start) / 24 + 2);
    // A soft word every 512 bytes, more than most files hold.
    marks_.reserve(size_t(end - start) / 512 + 8);
    lineStarts_.push_back(0);
}

TToken Scanner::irregularToken(int index, const PackedToken& p) const {
    if (p.kind == TokenKind::Eof) return TToken(TokenKind::Eof, nullptr, nullptr, 0, 0);
    const auto entry = std::lower_bound(irregular_.begin(), irregular_.end(), index,
                                        [](const Irregular& e, int at) { return e.index < at; });
    const char* const from = start_ + p.start;
    return TToken(p.kind, from, from + entry->extent, entry->line, entry->column);
}

int Scanner::run() {
    if (error_) return 1;
    if (ran_) return 0;
    ran_ = true;
    return ScanPass::Run(*this, true);
}

int Scanner::runUnjoined() {
    if (error_) return 1;
    if (ran_) return 0;
    ran_ = true;
    return ScanPass::Run(*this, false);
}

TokenKind Scanner::getToken(int index, ScanToken& out) const {
    if (index < 0 || index >= count_) {
        out.kind = TokenKind::Invalid;
        return TokenKind::Invalid;
    }
    const TToken t = token(index);
    out = ScanToken{t.kind, t._from(), t._to(), t.line, t.column};
    return out.kind;
}

std::vector<ScanToken> Scanner::tokens() const {
    std::vector<ScanToken> all(static_cast<size_t>(count_));
    for (int i = 0; i < count_; ++i)
        getToken(i, all[size_t(i)]);
    return all;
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

const std::string* scanner_error(const Scanner* scanner) {
    return scanner ? scanner->error() : nullptr;
}
