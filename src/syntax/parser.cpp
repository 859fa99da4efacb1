// The parser writes a node as a few adjacent words; gcc's straight-line vectorizer gathers them
// in a vector register first (two moves and a shuffle more a node, of which a parse writes
// millions). The SSE2 code of the first pass is written by hand and does not depend on it.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("no-tree-slp-vectorize")
#endif

#include "syntax/parser.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/thread_owned.h"
#include "lexer/t_lexer.h"
#include "lexer/t_token.h"

namespace syntax {
namespace {

// The parser keeps kinds as small numbers in one space: the scanner's kinds by their numbers, its
// own soft kinds above them. T names the scanner's kinds it tests in that space (add one as the
// parser comes to test it); Kind() is the one way in.
struct T {
    static constexpr int TOK_ID = KindIndex(TokenKind::Id);
    static constexpr int TOK_END_KW = KindIndex(TokenKind::EndKw);
    static constexpr int TOK_FUNCTION_KW = KindIndex(TokenKind::FunctionKw);
    static constexpr int TOK_ENDFUNCTION_KW = KindIndex(TokenKind::EndFunctionKw);
    static constexpr int TOK_METHOD_KW = KindIndex(TokenKind::MethodKw);
    static constexpr int TOK_ENDMETHOD_KW = KindIndex(TokenKind::EndMethodKw);
    static constexpr int TOK_TYPE_KW = KindIndex(TokenKind::TypeKw);
    static constexpr int TOK_EXTENDS_KW = KindIndex(TokenKind::ExtendsKw);
    static constexpr int TOK_ABSTRACT_KW = KindIndex(TokenKind::AbstractKw);
    static constexpr int TOK_FINAL_KW = KindIndex(TokenKind::FinalKw);
    static constexpr int TOK_NODEBUG_KW = KindIndex(TokenKind::NoDebugKw);
    static constexpr int TOK_ENDTYPE_KW = KindIndex(TokenKind::EndTypeKw);
    static constexpr int TOK_EXTERN_KW = KindIndex(TokenKind::ExternKw);
    static constexpr int TOK_ENDEXTERN_KW = KindIndex(TokenKind::EndExternKw);
    static constexpr int TOK_REM_KW = KindIndex(TokenKind::RemKw);
    static constexpr int TOK_ENDREM_KW = KindIndex(TokenKind::EndRemKw);
    static constexpr int TOK_FLOAT_KW = KindIndex(TokenKind::FloatKw);
    static constexpr int TOK_STRING_KW = KindIndex(TokenKind::StringKw);
    static constexpr int TOK_OBJECT_KW = KindIndex(TokenKind::ObjectKw);
    static constexpr int TOK_LOCAL_KW = KindIndex(TokenKind::LocalKw);
    static constexpr int TOK_GLOBAL_KW = KindIndex(TokenKind::GlobalKw);
    static constexpr int TOK_CONST_KW = KindIndex(TokenKind::ConstKw);
    static constexpr int TOK_VARPTR_KW = KindIndex(TokenKind::VarPtrKw);
    static constexpr int TOK_PTR_KW = KindIndex(TokenKind::PtrKw);
    static constexpr int TOK_VAR_KW = KindIndex(TokenKind::VarKw);
    static constexpr int TOK_NULL_KW = KindIndex(TokenKind::NullKw);
    static constexpr int TOK_STRICT_KW = KindIndex(TokenKind::StrictKw);
    static constexpr int TOK_SUPERSTRICT_KW = KindIndex(TokenKind::SuperStrictKw);
    static constexpr int TOK_FRAMEWORK_KW = KindIndex(TokenKind::FrameworkKw);
    static constexpr int TOK_MODULE_KW = KindIndex(TokenKind::ModuleKw);
    static constexpr int TOK_MODULEINFO_KW = KindIndex(TokenKind::ModuleInfoKw);
    static constexpr int TOK_IMPORT_KW = KindIndex(TokenKind::ImportKw);
    static constexpr int TOK_INCLUDE_KW = KindIndex(TokenKind::IncludeKw);
    static constexpr int TOK_PRIVATE_KW = KindIndex(TokenKind::PrivateKw);
    static constexpr int TOK_PUBLIC_KW = KindIndex(TokenKind::PublicKw);
    static constexpr int TOK_OR_KW = KindIndex(TokenKind::OrKw);
    static constexpr int TOK_AND_KW = KindIndex(TokenKind::AndKw);
    static constexpr int TOK_SHR_KW = KindIndex(TokenKind::ShrKw);
    static constexpr int TOK_SHL_KW = KindIndex(TokenKind::ShlKw);
    static constexpr int TOK_SAR_KW = KindIndex(TokenKind::SarKw);
    static constexpr int TOK_MOD_KW = KindIndex(TokenKind::ModKw);
    static constexpr int TOK_NOT_KW = KindIndex(TokenKind::NotKw);
    static constexpr int TOK_WHILE_KW = KindIndex(TokenKind::WhileKw);
    static constexpr int TOK_WEND_KW = KindIndex(TokenKind::WendKw);
    static constexpr int TOK_ENDWHILE_KW = KindIndex(TokenKind::EndWhileKw);
    static constexpr int TOK_FOR_KW = KindIndex(TokenKind::ForKw);
    static constexpr int TOK_NEXT_KW = KindIndex(TokenKind::NextKw);
    static constexpr int TOK_UNTIL_KW = KindIndex(TokenKind::UntilKw);
    static constexpr int TOK_TO_KW = KindIndex(TokenKind::ToKw);
    static constexpr int TOK_EACHIN_KW = KindIndex(TokenKind::EachInKw);
    static constexpr int TOK_REPEAT_KW = KindIndex(TokenKind::RepeatKw);
    static constexpr int TOK_FOREVER_KW = KindIndex(TokenKind::ForeverKw);
    static constexpr int TOK_IF_KW = KindIndex(TokenKind::IfKw);
    static constexpr int TOK_ENDIF_KW = KindIndex(TokenKind::EndIfKw);
    static constexpr int TOK_ELSE_KW = KindIndex(TokenKind::ElseKw);
    static constexpr int TOK_ELSEIF_KW = KindIndex(TokenKind::ElseIfKw);
    static constexpr int TOK_THEN_KW = KindIndex(TokenKind::ThenKw);
    static constexpr int TOK_SELECT_KW = KindIndex(TokenKind::SelectKw);
    static constexpr int TOK_CASE_KW = KindIndex(TokenKind::CaseKw);
    static constexpr int TOK_DEFAULT_KW = KindIndex(TokenKind::DefaultKw);
    static constexpr int TOK_ENDSELECT_KW = KindIndex(TokenKind::EndSelectKw);
    static constexpr int TOK_SELF_KW = KindIndex(TokenKind::SelfKw);
    static constexpr int TOK_SUPER_KW = KindIndex(TokenKind::SuperKw);
    static constexpr int TOK_PI_KW = KindIndex(TokenKind::PiKw);
    static constexpr int TOK_NEW_KW = KindIndex(TokenKind::NewKw);
    static constexpr int TOK_IMPLEMENTS_KW = KindIndex(TokenKind::ImplementsKw);
    static constexpr int TOK_COLON = KindIndex(TokenKind::Colon);
    static constexpr int TOK_QUESTION = KindIndex(TokenKind::Question);
    static constexpr int TOK_BANG = KindIndex(TokenKind::Bang);
    static constexpr int TOK_HASH = KindIndex(TokenKind::Hash);
    static constexpr int TOK_DOT = KindIndex(TokenKind::Dot);
    static constexpr int TOK_DOUBLEDOT = KindIndex(TokenKind::DoubleDot);
    static constexpr int TOK_AT = KindIndex(TokenKind::At);
    static constexpr int TOK_DOUBLEAT = KindIndex(TokenKind::DoubleAt);
    static constexpr int TOK_DOLLAR = KindIndex(TokenKind::Dollar);
    static constexpr int TOK_PERCENT = KindIndex(TokenKind::Percent);
    static constexpr int TOK_OPENPAREN = KindIndex(TokenKind::OpenParen);
    static constexpr int TOK_CLOSEPAREN = KindIndex(TokenKind::CloseParen);
    static constexpr int TOK_OPENBRACKET = KindIndex(TokenKind::OpenBracket);
    static constexpr int TOK_CLOSEBRACKET = KindIndex(TokenKind::CloseBracket);
    static constexpr int TOK_OPENCURL = KindIndex(TokenKind::OpenCurl);
    static constexpr int TOK_CLOSECURL = KindIndex(TokenKind::CloseCurl);
    static constexpr int TOK_GREATERTHAN = KindIndex(TokenKind::GreaterThan);
    static constexpr int TOK_LESSTHAN = KindIndex(TokenKind::LessThan);
    static constexpr int TOK_EQUALS = KindIndex(TokenKind::Equals);
    static constexpr int TOK_MINUS = KindIndex(TokenKind::Minus);
    static constexpr int TOK_PLUS = KindIndex(TokenKind::Plus);
    static constexpr int TOK_ASTERISK = KindIndex(TokenKind::Asterisk);
    static constexpr int TOK_CARET = KindIndex(TokenKind::Caret);
    static constexpr int TOK_TILDE = KindIndex(TokenKind::Tilde);
    static constexpr int TOK_SLASH = KindIndex(TokenKind::Slash);
    static constexpr int TOK_COMMA = KindIndex(TokenKind::Comma);
    static constexpr int TOK_SEMICOLON = KindIndex(TokenKind::Semicolon);
    static constexpr int TOK_PIPE = KindIndex(TokenKind::Pipe);
    static constexpr int TOK_AMPERSAND = KindIndex(TokenKind::Ampersand);
    static constexpr int TOK_NEWLINE = KindIndex(TokenKind::Newline);
    static constexpr int TOK_ASSIGN_ADD = KindIndex(TokenKind::AssignAdd);
    static constexpr int TOK_ASSIGN_SUBTRACT = KindIndex(TokenKind::AssignSubtract);
    static constexpr int TOK_ASSIGN_DIVIDE = KindIndex(TokenKind::AssignDivide);
    static constexpr int TOK_ASSIGN_MULTIPLY = KindIndex(TokenKind::AssignMultiply);
    static constexpr int TOK_ASSIGN_POWER = KindIndex(TokenKind::AssignPower);
    static constexpr int TOK_ASSIGN_SHL = KindIndex(TokenKind::AssignShl);
    static constexpr int TOK_ASSIGN_SHR = KindIndex(TokenKind::AssignShr);
    static constexpr int TOK_ASSIGN_SAR = KindIndex(TokenKind::AssignSar);
    static constexpr int TOK_ASSIGN_MOD = KindIndex(TokenKind::AssignMod);
    static constexpr int TOK_ASSIGN_XOR = KindIndex(TokenKind::AssignXor);
    static constexpr int TOK_ASSIGN_AND = KindIndex(TokenKind::AssignAnd);
    static constexpr int TOK_ASSIGN_OR = KindIndex(TokenKind::AssignOr);
    static constexpr int TOK_ASSIGN_AUTO = KindIndex(TokenKind::AssignAuto);
    static constexpr int TOK_NUMBER_LIT = KindIndex(TokenKind::NumberLit);
    static constexpr int TOK_HEX_LIT = KindIndex(TokenKind::HexLit);
    static constexpr int TOK_BIN_LIT = KindIndex(TokenKind::BinLit);
    static constexpr int TOK_STRING_LIT = KindIndex(TokenKind::StringLit);
    static constexpr int TOK_LINE_COMMENT = KindIndex(TokenKind::LineComment);
    static constexpr int TOK_BLOCK_COMMENT = KindIndex(TokenKind::BlockComment);
    static constexpr int TOK_EOF = KindIndex(TokenKind::Eof);
    static constexpr int TOK_TRUE_KW = KindIndex(TokenKind::TrueKw);
    static constexpr int TOK_FALSE_KW = KindIndex(TokenKind::FalseKw);
    static constexpr int TOK_TRY_KW = KindIndex(TokenKind::TryKw);
    static constexpr int TOK_CATCH_KW = KindIndex(TokenKind::CatchKw);
    static constexpr int TOK_FINALLY_KW = KindIndex(TokenKind::FinallyKw);
    static constexpr int TOK_ENDTRY_KW = KindIndex(TokenKind::EndTryKw);
    static constexpr int TOK_MAX_KIND = int(kTokenKindCount) - 1;

    static std::string_view KindName(int kind) { return TToken::KindName(TokenKind(kind)); }
};

constexpr int Kind(TokenKind kind) {
    return KindIndex(kind);
}

// Words the scanner leaves as identifiers but the compiler reads as keywords, and the compound
// closers the scanner does not join. They get kinds of their own above the scanner's.
enum Soft : uint8_t {
    K_FIRST = 150,
    K_RETURN = K_FIRST,
    K_EXIT,
    K_CONTINUE,
    K_THROW,
    K_GOTO,
    K_STEP,
    K_FIELD,
    K_INTERFACE,
    K_ENDINTERFACE,
    K_STRUCT,
    K_ENDSTRUCT,
    K_ENUM,
    K_ENDENUM,
    K_OVERRIDE,
    K_INLINE,
    K_EXPORT,
    K_PROTECTED,
    K_SIZEOF,
    K_LEN,
    K_ASC,
    K_CHR,
    K_STACKALLOC,
    K_FIELDOFFSET,
    K_OPERATOR,
    K_READONLY,
    K_ALIAS,
    K_INCBIN,
    K_ASSERT,
    K_RELEASE,
    K_DEFDATA,
    K_READDATA,
    K_RESTOREDATA,
    K_THREADEDGLOBAL,
    K_STATICARRAY,
    K_USING,
    K_ENDUSING,
    K_FLAGS,
    K_DELETE,
    K_PRIMITIVE,
    K_ABS,
    K_SGN,
    K_LAST,
};

struct SoftWord {
    std::string_view lower;
    uint8_t kind;
    std::string_view display;
};

constexpr SoftWord kSoftWords[] = {
    {"return", K_RETURN, "Return"},
    {"exit", K_EXIT, "Exit"},
    {"continue", K_CONTINUE, "Continue"},
    {"throw", K_THROW, "Throw"},
    {"goto", K_GOTO, "Goto"},
    {"step", K_STEP, "Step"},
    {"field", K_FIELD, "Field"},
    {"interface", K_INTERFACE, "Interface"},
    {"endinterface", K_ENDINTERFACE, "End Interface"},
    {"struct", K_STRUCT, "Struct"},
    {"endstruct", K_ENDSTRUCT, "End Struct"},
    {"enum", K_ENUM, "Enum"},
    {"endenum", K_ENDENUM, "End Enum"},
    {"override", K_OVERRIDE, "Override"},
    {"inline", K_INLINE, "Inline"},
    {"export", K_EXPORT, "Export"},
    {"protected", K_PROTECTED, "Protected"},
    {"sizeof", K_SIZEOF, "SizeOf"},
    {"len", K_LEN, "Len"},
    {"asc", K_ASC, "Asc"},
    {"chr", K_CHR, "Chr"},
    {"stackalloc", K_STACKALLOC, "StackAlloc"},
    {"fieldoffset", K_FIELDOFFSET, "FieldOffset"},
    {"operator", K_OPERATOR, "Operator"},
    {"readonly", K_READONLY, "ReadOnly"},
    {"alias", K_ALIAS, "Alias"},
    {"incbin", K_INCBIN, "Incbin"},
    {"assert", K_ASSERT, "Assert"},
    {"release", K_RELEASE, "Release"},
    {"defdata", K_DEFDATA, "DefData"},
    {"readdata", K_READDATA, "ReadData"},
    {"restoredata", K_RESTOREDATA, "RestoreData"},
    {"threadedglobal", K_THREADEDGLOBAL, "ThreadedGlobal"},
    {"staticarray", K_STATICARRAY, "StaticArray"},
    {"using", K_USING, "Using"},
    {"endusing", K_ENDUSING, "End Using"},
    {"flags", K_FLAGS, "Flags"},
    {"delete", K_DELETE, "Delete"},
    {"abs", K_ABS, "Abs"},
    {"sgn", K_SGN, "Sgn"},
    {"uint", K_PRIMITIVE, "UInt"},
    {"ulong", K_PRIMITIVE, "ULong"},
    {"size_t", K_PRIMITIVE, "Size_T"},
    {"longint", K_PRIMITIVE, "LongInt"},
    {"ulongint", K_PRIMITIVE, "ULongInt"},
    {"int128", K_PRIMITIVE, "Int128"},
    {"float64", K_PRIMITIVE, "Float64"},
    {"float128", K_PRIMITIVE, "Float128"},
    {"double128", K_PRIMITIVE, "Double128"},
    {"wparam", K_PRIMITIVE, "WParam"},
    {"lparam", K_PRIMITIVE, "LParam"},
};

bool EqualsLower(std::string_view word, std::string_view lower) {
    if (word.size() != lower.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if ((static_cast<unsigned char>(word[i]) | 0x20) != static_cast<unsigned char>(lower[i]) &&
            !(word[i] == '_' && lower[i] == '_'))
            return false;
    return true;
}

// The soft words by length and first letter: a word is compared only with the few that share
// both, and most identifiers with none.
constexpr size_t kLongestSoftWord = 14;
constexpr size_t kSoftWordCount = std::size(kSoftWords);

struct SoftIndex {
    std::array<uint8_t, (kLongestSoftWord + 1) * 26 + 1> start{};
    std::array<uint8_t, kSoftWordCount> order{};
    // By length and the low five bits of the first character (a letter's, whatever its case),
    // the low five bits of the last characters of the soft words that have both, as bits: most
    // identifiers are ruled out by one look.
    std::array<uint32_t, (kLongestSoftWord + 1) * 32> lastBits{};
};

constexpr size_t SoftBucket(size_t length, char lower) {
    return length * 26 + size_t(lower - 'a');
}

constexpr SoftIndex MakeSoftIndex() {
    SoftIndex index;
    std::array<int, (kLongestSoftWord + 1) * 26> counts{};
    for (const SoftWord& w : kSoftWords)
        ++counts[SoftBucket(w.lower.size(), w.lower[0])];
    int running = 0;
    for (size_t b = 0; b < counts.size(); ++b) {
        index.start[b] = uint8_t(running);
        running += counts[b];
    }
    index.start[counts.size()] = uint8_t(running);
    std::array<int, (kLongestSoftWord + 1) * 26> filled{};
    for (size_t i = 0; i < kSoftWordCount; ++i) {
        const std::string_view lower = kSoftWords[i].lower;
        const size_t b = SoftBucket(lower.size(), lower[0]);
        index.order[size_t(index.start[b] + filled[b]++)] = uint8_t(i);
        index.lastBits[lower.size() * 32 + size_t(lower[0] & 31)] |= uint32_t(1)
                                                                     << (lower.back() & 31);
    }
    return index;
}
constexpr SoftIndex kSoftIndex = MakeSoftIndex();

// Whether n bytes of a and b are the same with the 0x20 bit of every byte set: for the letters,
// digits and `_` of identifiers, the same word in any case. Overlapping words of 8 or 4 bytes,
// all within the n.
template <class Word>
bool EqualFoldedWords(const char* a, const char* b, size_t n) {
    constexpr Word fold = Word(0x2020202020202020ULL);
    Word a0, b0, a1, b1;
    std::memcpy(&a0, a, sizeof(Word));
    std::memcpy(&b0, b, sizeof(Word));
    std::memcpy(&a1, a + n - sizeof(Word), sizeof(Word));
    std::memcpy(&b1, b + n - sizeof(Word), sizeof(Word));
    return ((a0 | fold) == (b0 | fold)) & ((a1 | fold) == (b1 | fold));
}
bool EqualFolded(const char* a, const char* b, size_t n) {
    if (n >= 8) return EqualFoldedWords<uint64_t>(a, b, n);
    if (n >= 4) return EqualFoldedWords<uint32_t>(a, b, n);
    for (size_t i = 0; i < n; ++i)
        if ((uint8_t(a[i]) | 0x20) != (uint8_t(b[i]) | 0x20)) return false;
    return true;
}

// The soft kind of a word that the filter let through.
[[gnu::noinline]] uint8_t SoftKindIn(std::string_view word) {
    const char first = char(word[0] | 0x20);
    if (first < 'a' || first > 'z') return T::TOK_ID;
    const size_t b = SoftBucket(word.size(), first);
    // A bucket's words have the word's length.
    for (size_t i = kSoftIndex.start[b]; i < kSoftIndex.start[b + 1]; ++i) {
        const SoftWord& w = kSoftWords[kSoftIndex.order[i]];
        if (EqualFolded(word.data(), w.lower.data(), word.size())) return w.kind;
    }
    return T::TOK_ID;
}

[[gnu::always_inline]] inline uint8_t SoftKind(const char* text, size_t length) {
    if (length - 3 > kLongestSoftWord - 3) return T::TOK_ID;  // shorter than 3 wraps around
    const uint32_t lasts = kSoftIndex.lastBits[length * 32 + (uint8_t(text[0]) & 31)];
    if (!(lasts >> (uint8_t(text[length - 1]) & 31) & 1)) return T::TOK_ID;
    return SoftKindIn(std::string_view(text, length));
}
[[gnu::always_inline]] inline uint8_t SoftKind(std::string_view word) {
    return SoftKind(word.data(), word.size());
}

std::string_view SoftDisplay(int kind) {
    for (const SoftWord& w : kSoftWords)
        if (w.kind == kind) return w.display;
    return {};
}

// The soft kind of each word the scanner lists (Scanner::kSoftWords, from 1), which names the
// same words as kSoftWords.
constexpr auto kScannerSoftKinds = [] {
    static_assert(std::size(Scanner::kSoftWords) == kSoftWordCount);
    std::array<uint8_t, 256> kinds{};
    kinds.fill(T::TOK_ID);
    for (size_t i = 0; i < kSoftWordCount; ++i) {
        for (const SoftWord& w : kSoftWords)
            if (w.lower == Scanner::kSoftWords[i]) kinds[i + 1] = w.kind;
        if (kinds[i + 1] == T::TOK_ID) throw "a word the scanner lists is not a soft word";
    }
    return kinds;
}();

// A significant token: comments, continuations and conditional lines are gone.
struct Tok {
    int32_t first;  // the lexer's token index
    uint8_t kind;
    uint8_t joined;  // tokens joined after the first ("End  If", "End Interface")
    int32_t last() const { return first + joined; }
};
static_assert(offsetof(Tok, joined) == offsetof(Tok, kind) + 1);

// How far past the current token the parser looks at most (atGenericArguments).
constexpr size_t kLookAhead = 64;

// The significant tokens of one parse, in a buffer each thread keeps for its next file, so that
// a file costs no allocation of its own for them.
class TokBuffer {
  public:
    size_t size() const { return _size; }
    const Tok& operator[](size_t i) const { return _data[i]; }
    const Tok& back() const { return _data[_size - 1]; }
    const Tok* data() const { return _data.get(); }
    // Writing in place: up to the capacity from end(), then added() with how many were written.
    Tok* end() { return _data.get() + _size; }
    void added(size_t n) { _size += n; }
    // Room for n more tokens, growing by half of that again.
    void roomFor(size_t n) {
        if (_capacity - _size < n) resize(_size + n + n / 2);
    }
    [[gnu::always_inline]] void push_back(const Tok& t) {
        if (_size == _capacity) grow();
        _data[_size++] = t;
    }
    void reserve(size_t n) {
        if (n > _capacity) resize(n);
    }
    void clear() { _size = 0; }
    // Puts copies of the last token past the end, where a step past the end and the looks
    // ahead from there land.
    void seal() {
        roomFor(kLookAhead);
        std::fill(_data.get() + _size, _data.get() + _size + kLookAhead, _data[_size - 1]);
    }
    // Lets go of a large buffer after a large file.
    void trim() {
        if (_capacity > kKept) {
            _data.reset();
            _capacity = 0;
        }
        _size = 0;
    }

  private:
    static constexpr size_t kKept = size_t(1) << 16;
    [[gnu::noinline]] void grow() { resize(_capacity + _capacity / 2 + 1024); }
    void resize(size_t n) {
        auto data = std::make_unique_for_overwrite<Tok[]>(n);
        std::copy(_data.get(), _data.get() + _size, data.get());
        _data = std::move(data);
        _capacity = n;
    }
    std::unique_ptr<Tok[]> _data;
    size_t _size = 0;
    size_t _capacity = 0;
};

// The nodes of one parse in preorder: an array that grows by half, whose appends stay inline.
class NodeBuffer {
  public:
    using Node = SyntaxTree::Node;
    size_t size() const { return _size; }
    Node& operator[](size_t i) { return _data[i]; }
    const Node& operator[](size_t i) const { return _data[i]; }
    const Node* data() const { return _data.get(); }
    [[gnu::always_inline]] Node& append() {
        if (_size == _capacity) grow(_size + 1);
        return _data[_size++];
    }
    // Makes `count` copies of `value` at `at`, moving the nodes from there on.
    void insert(size_t at, size_t count, const Node& value) {
        if (_size + count > _capacity) grow(_size + count);
        std::memmove(_data.get() + at + count, _data.get() + at, (_size - at) * sizeof(Node));
        std::fill(_data.get() + at, _data.get() + at + count, value);
        _size += count;
    }
    void truncate(size_t n) { _size = n; }
    void erase(size_t at, size_t count) {
        std::memmove(_data.get() + at, _data.get() + at + count,
                     (_size - at - count) * sizeof(Node));
        _size -= count;
    }
    void reserve(size_t n) {
        if (n > _capacity) resize(n);
    }

  private:
    // Grown by half, not doubled: the nodes are most of the parse's memory.
    [[gnu::noinline]] void grow(size_t atLeast) {
        resize(std::max(atLeast, _capacity + _capacity / 2 + 64));
    }
    void resize(size_t n) {
        auto data = std::make_unique_for_overwrite<Node[]>(n);
        std::copy(_data.get(), _data.get() + _size, data.get());
        _data = std::move(data);
        _capacity = n;
    }
    std::unique_ptr<Node[]> _data;
    size_t _size = 0;
    size_t _capacity = 0;
};

TokBuffer& ThreadTokBuffer() {
    return ThreadOwned<TokBuffer>();
}

// The kinds that the first pass keeps as they are: all but comments, line ends, `..`, `?`,
// identifiers (soft keywords), End (joins), numbers (`1..n`) and the end.
constexpr std::array<bool, 256> MakePlainKinds() {
    std::array<bool, 256> plain{};
    for (int k = 0; k <= T::TOK_MAX_KIND; ++k)
        plain[size_t(k)] = true;
    for (int k : {T::TOK_LINE_COMMENT, T::TOK_BLOCK_COMMENT, T::TOK_REM_KW, T::TOK_ENDREM_KW,
                  T::TOK_DOUBLEDOT, T::TOK_QUESTION, T::TOK_NEWLINE, T::TOK_ID, T::TOK_END_KW,
                  T::TOK_EOF, T::TOK_NUMBER_LIT})
        plain[size_t(k)] = false;
    return plain;
}
constexpr std::array<bool, 256> kPlainKinds = MakePlainKinds();

// The kinds the first pass takes in runs: those it keeps as they are, line ends, identifiers,
// which it classifies (kRunWord), comments, which it drops (kRunSkip), and numbers that no `.`
// or number follows (kRunNumber; `1..n` is read apart).
constexpr uint8_t kRunPlain = 1, kRunWord = 2, kRunSkip = 3, kRunNumber = 4;
constexpr std::array<uint8_t, 256> MakeRunKinds() {
    std::array<uint8_t, 256> run{};
    for (size_t k = 0; k < run.size(); ++k)
        run[k] = kPlainKinds[k] ? kRunPlain : 0;
    run[size_t(T::TOK_NEWLINE)] = kRunPlain;
    run[size_t(T::TOK_ID)] = kRunWord;
    for (int k : {T::TOK_LINE_COMMENT, T::TOK_BLOCK_COMMENT, T::TOK_REM_KW, T::TOK_ENDREM_KW})
        run[size_t(k)] = kRunSkip;
    run[size_t(T::TOK_NUMBER_LIT)] = kRunNumber;
    return run;
}
constexpr std::array<uint8_t, 256> kRunKinds = MakeRunKinds();
// The kinds a run does not take as they are, but for identifiers and numbers: the scanner marks
// the soft words and the numbers that a run does not take (Scanner::marks).
constexpr std::array<uint8_t, 256> kOddInRun = [] {
    std::array<uint8_t, 256> odd{};
    for (size_t k = 0; k < odd.size(); ++k)
        odd[k] =
            kRunKinds[k] != kRunPlain && k != size_t(T::TOK_ID) && k != size_t(T::TOK_NUMBER_LIT);
    return odd;
}();

// A `?` line, and where it stands among the significant tokens.
struct Marker {
    int32_t first;
    int32_t last;
    int32_t before;  // index of the first significant token after it
    bool end;        // a bare `?`
};

// A node as the parser makes it, in preorder; the tree packs them when the parse is done.
using Node = SyntaxTree::Node;
// A free slot in a gap in front of a long chain; the first of a gap holds how many follow it.
constexpr NodeKind kHole = NodeKind::Count_;
// Subtrees up to this many nodes are moved by a loop to make a node in front of them; longer
// ones by a block move, and when an operator loop has made kChainBeforeGap nodes at the same
// place, the next one leaves a gap there for the rest of the chain (closed when the loop ends).
constexpr size_t kShiftedAtMost = 16;
constexpr int kChainBeforeGap = 3;

// Tokens after an identifier or a literal that take nothing more into the expression: no type
// suffix, member, call, index, generic argument, range or operator.
constexpr std::array<bool, 256> MakeEndsOperand() {
    std::array<bool, 256> ends{};
    for (int k : {T::TOK_COMMA, T::TOK_CLOSEPAREN, T::TOK_CLOSEBRACKET, T::TOK_NEWLINE,
                  T::TOK_SEMICOLON, T::TOK_THEN_KW, T::TOK_TO_KW})
        ends[size_t(k)] = true;
    return ends;
}
constexpr std::array<bool, 256> kEndsOperand = MakeEndsOperand();
// An identifier or a literal: one token, one node.
constexpr std::array<bool, 256> kSimpleOperand = [] {
    std::array<bool, 256> simple{};
    for (int k : {T::TOK_ID, T::TOK_NUMBER_LIT, T::TOK_STRING_LIT, T::TOK_HEX_LIT, T::TOK_BIN_LIT})
        simple[size_t(k)] = true;
    return simple;
}();
// Tokens after an identifier or a literal that leave it a node of its own (an operator may
// follow): no type suffix, member, call, index or generic argument.
constexpr std::array<bool, 256> MakeTakesNothing() {
    std::array<bool, 256> nothing{};
    for (size_t k = 0; k < nothing.size(); ++k)
        nothing[k] = true;
    for (int k :
         {T::TOK_PERCENT, T::TOK_HASH, T::TOK_BANG, T::TOK_DOLLAR, T::TOK_AT, T::TOK_DOUBLEAT,
          T::TOK_COLON, T::TOK_OPENBRACKET, T::TOK_LESSTHAN, T::TOK_DOT, T::TOK_OPENPAREN})
        nothing[size_t(k)] = false;
    return nothing;
}
constexpr std::array<bool, 256> kTakesNothing = MakeTakesNothing();

// What a block belongs to, for matching closers.
enum class Construct : uint8_t {
    File,
    If,
    For,
    While,
    Repeat,
    Select,
    Try,
    Function,
    Method,
    Type,
    Struct,
    Interface,
    Enum,
    Extern,
};

struct Open {
    Construct construct;
    int32_t tok;  // significant index of its keyword
};

// Thrown to unwind a statement after a syntax error has been recorded.
struct Abort {};

constexpr bool IsPrimitiveKeyword(int k) {
    return (k >= T::TOK_FLOAT_KW && k <= T::TOK_OBJECT_KW) || k == K_PRIMITIVE;
}

constexpr bool IsWordKindByRange(int k) {
    return k == T::TOK_ID || (k >= T::TOK_END_KW && k <= T::TOK_IMPLEMENTS_KW) ||
           (k >= T::TOK_TRUE_KW && k <= T::TOK_ENDTRY_KW) || (k >= K_FIRST && k < K_LAST);
}
constexpr std::array<bool, 256> kWordKinds = [] {
    std::array<bool, 256> words{};
    for (size_t k = 0; k < words.size(); ++k)
        words[k] = IsWordKindByRange(int(k));
    return words;
}();
inline bool IsWordKind(int k) {
    return kWordKinds[size_t(uint8_t(k))];
}

// The symbols one target defines for `?` lines (lower case); the parse of a file whose regions
// cut through its blocks is retried for each, as its compiler would see the file.
struct Target {
    std::vector<std::string_view> symbols;
    bool defines(std::string_view word) const {
        for (std::string_view s : symbols)
            if (EqualsLower(word, s)) return true;
        return false;
    }
};

const Target kTargets[] = {
    {{"linux", "x64", "ptr64", "littleendian", "bmxng", "threaded", "linuxx64", "opengl"}},
    {{"win32", "x86", "littleendian", "bmxng", "threaded", "win32x86", "opengl"}},
    {{"win32", "x64", "ptr64", "littleendian", "bmxng", "threaded", "win32x64", "opengl"}},
    {{"macos", "osx", "x64", "ptr64", "littleendian", "bmxng", "threaded", "macosx64", "opengl"}},
    {{"win32", "x86", "littleendian", "win32x86", "opengl"}},
    {{"linux", "x86", "littleendian", "linuxx86", "opengl"}},
    {{"macos", "osx", "x86", "littleendian", "macosx86", "opengl"}},
    {{"macos", "osx", "ppc", "bigendian", "macosppc", "opengl"}},
};

// Evaluates the tokens of a `?` line (after the `?`) for a target: names, Not, And, Or,
// brackets and numbers; what it cannot read is false.
class ConditionEvaluator {
  public:
    ConditionEvaluator(const TLexer& lexer, const Target& target, int first, int end)
        : _lx(lexer), _target(target), _at(first), _end(end) {}
    bool value() {
        skip();
        return _at >= _end || orExpr(0);
    }

  private:
    static constexpr int kDeepest = 32;
    int kind() const { return _at < _end ? Kind(_lx.KindOf(_at)) : T::TOK_EOF; }
    void skip() {
        while (_at < _end && (_lx.KindOf(_at) == TokenKind::LineComment ||
                              _lx.KindOf(_at) == TokenKind::BlockComment))
            ++_at;
    }
    void next() {
        ++_at;
        skip();
    }
    bool orExpr(int depth) {
        bool v = andExpr(depth);
        while (kind() == T::TOK_OR_KW) {
            next();
            v = andExpr(depth) || v;
        }
        return v;
    }
    bool andExpr(int depth) {
        bool v = notExpr(depth);
        while (kind() == T::TOK_AND_KW) {
            next();
            v = notExpr(depth) && v;
        }
        return v;
    }
    bool notExpr(int depth) {
        if (depth > kDeepest) return false;
        if (kind() == T::TOK_NOT_KW) {
            next();
            return !notExpr(depth + 1);
        }
        if (kind() == T::TOK_OPENPAREN) {
            next();
            const bool v = orExpr(depth + 1);
            if (kind() == T::TOK_CLOSEPAREN) next();
            return v;
        }
        if (kind() == T::TOK_NUMBER_LIT) {
            const bool v = _lx.GetToken(_at)->ToString() != "0";
            next();
            return v;
        }
        if (kind() == T::TOK_EOF) return false;
        const bool v = _target.defines(_lx.GetToken(_at)->ToString());
        next();
        return v;
    }
    const TLexer& _lx;
    const Target& _target;
    int _at;
    int _end;
};

// The assignment operator a token is, or 0.
constexpr int AssignOp(int k) {
    switch (k) {
        case T::TOK_EQUALS:
            return int(Op::Assign);
        case T::TOK_ASSIGN_ADD:
            return int(Op::AddAssign);
        case T::TOK_ASSIGN_SUBTRACT:
            return int(Op::SubAssign);
        case T::TOK_ASSIGN_MULTIPLY:
            return int(Op::MulAssign);
        case T::TOK_ASSIGN_DIVIDE:
            return int(Op::DivAssign);
        case T::TOK_ASSIGN_POWER:
            return int(Op::PowAssign);
        case T::TOK_ASSIGN_SHL:
            return int(Op::ShlAssign);
        case T::TOK_ASSIGN_SHR:
            return int(Op::ShrAssign);
        case T::TOK_ASSIGN_SAR:
            return int(Op::SarAssign);
        case T::TOK_ASSIGN_MOD:
            return int(Op::ModAssign);
        case T::TOK_ASSIGN_XOR:
            return int(Op::XorAssign);
        case T::TOK_ASSIGN_AND:
            return int(Op::AndAssign);
        case T::TOK_ASSIGN_OR:
            return int(Op::OrAssign);
        case T::TOK_ASSIGN_AUTO:
            return int(Op::Assign);
        default:
            return 0;
    }
}

class Parser {
  public:
    explicit Parser(const TLexer& lexer, const Target* target = nullptr)
        : _lx(lexer), _target(target) {}

    SyntaxTree run() {
        scanTokens();
        _sig.seal();
        _toks = _sig.data();
        _at = _toks;
        setNextMarker(0);
        // About one node a significant token: reserved, so that the nodes never take twice
        // their room while the vector grows.
        _nodes.reserve(_sig.size() - _sig.size() / 8 + 16);
        const int m = openNode();
        _open.push_back({Construct::File, 0});
        try {
            parseBody(Construct::File);
        } catch (const Abort&) {
            // Only nesting beyond the limit unwinds this far; the rest of the file is left out.
        }
        flushMarkers(int(_sig.size()));
        _lastTok = std::max(_lastTok, _sig.back().first - 1);
        closeNode(m, NodeKind::File, 0);
        _sig.trim();
        return finish();
    }

  private:
    // ---- tokens --------------------------------------------------------------------------

    // The raw tokens of the lexer, read from the scanner's records block by block: the pass
    // over every token is the parse's largest single loop.
    class ScannerTokens {
      public:
        explicit ScannerTokens(const Scanner& scanner)
            : _scanner(scanner),
              _soft(scanner.marks().data()),
              _softEnd(_soft + scanner.marks().size()) {
            _softAt = _soft != _softEnd ? _soft->index : INT_MAX;
        }
        [[gnu::always_inline]] int kind(int i) {
            if (uint32_t(i - _blockFirst) >= Scanner::kBlockSize) load(i);
            return Kind(_block[i - _blockFirst].kind);
        }
        // After kind(i): writes the tokens from i on that kRunKinds takes (i's at least) to
        // `out`, up to `n` or the end of i's block, and returns the index of the first not
        // taken.
        [[gnu::always_inline]] int takeRun(int i, int n, Tok*& out) {
            const PackedToken* record = _block + (i - _blockFirst);
            const PackedToken* const stop =
                _block + (std::min(n, _blockFirst + int(Scanner::kBlockSize)) - _blockFirst);
            // The marks of the tokens read outside runs are behind.
            while (_softAt < i)
                nextSoft();
            Tok* at = out;
            for (;;) {
#if defined(__SSE2__)
                // Four tokens at a time, up to the next marked token, while none is odd: each
                // record's kind goes to a token beside its index, two tokens a vector.
                const ptrdiff_t soft = ptrdiff_t(_softAt) - _blockFirst;
                const PackedToken* const bound = soft < stop - _block ? _block + soft : stop;
                if (bound - record >= 4) {
                    static_assert(sizeof(Tok) == 8 && sizeof(PackedToken) == 8);
                    static_assert(offsetof(Tok, kind) == 4 && offsetof(PackedToken, kind) == 6);
                    const __m128i kinds = _mm_set_epi32(0xFF, 0, 0xFF, 0);
                    const __m128i four = _mm_set1_epi64x(4);
                    __m128i first = _mm_add_epi64(_mm_set1_epi64x(i), _mm_set_epi64x(1, 0));
                    __m128i third = _mm_add_epi64(first, _mm_set1_epi64x(2));
                    const PackedToken* const lastFour = bound - 4;
                    while (record <= lastFour &&
                           (kOddInRun[size_t(record[0].kind)] | kOddInRun[size_t(record[1].kind)] |
                            kOddInRun[size_t(record[2].kind)] |
                            kOddInRun[size_t(record[3].kind)]) == 0) {
                        const __m128i* const in = reinterpret_cast<const __m128i*>(record);
                        const __m128i a =
                            _mm_and_si128(_mm_srli_epi64(_mm_loadu_si128(in), 16), kinds);
                        const __m128i b =
                            _mm_and_si128(_mm_srli_epi64(_mm_loadu_si128(in + 1), 16), kinds);
                        __m128i* const to = reinterpret_cast<__m128i*>(at);
                        _mm_storeu_si128(to, _mm_or_si128(a, first));
                        _mm_storeu_si128(to + 1, _mm_or_si128(b, third));
                        first = _mm_add_epi64(first, four);
                        third = _mm_add_epi64(third, four);
                        record += 4;
                        at += 4;
                    }
                    i = _blockFirst + int(record - _block);
                }
#endif
                // The next four tokens one at a time: one of them is odd or marked, or
                // they are the last.
                if (record == stop) break;
                const PackedToken* const chunkEnd = stop - record >= 4 ? record + 4 : stop;
                for (; record != chunkEnd; ++record, ++i) {
                    int k = Kind(record->kind);
                    const uint8_t run = kRunKinds[size_t(k)];
                    if (run != kRunPlain) [[unlikely]] {
                        if (run == kRunWord) {
                            k = wordKind(i);
                        } else if (run == kRunSkip) {
                            continue;
                        } else if (run != kRunNumber || record + 1 == stop ||
                                   record[1].kind == TokenKind::Dot ||
                                   record[1].kind == TokenKind::NumberLit) {
                            out = at;
                            return i;
                        }
                    }
                    at->first = i;
                    // kind and joined (0) in one store.
                    const uint16_t kindJoined = uint16_t(uint8_t(k));
                    std::memcpy(&at->kind, &kindJoined, 2);
                    ++at;
                }
            }
            out = at;
            return i;
        }
        // An identifier's text, straight from the buffer.
        std::string_view word(int i) {
            if (uint32_t(i - _blockFirst) >= Scanner::kBlockSize) load(i);
            const PackedToken& p = _block[i - _blockFirst];
            if (p.size == PackedToken::kIrregular) return _scanner.textAt(i);
            return std::string_view(_text + p.start, size_t(p.size) - 1);
        }
        // The soft kind of identifier i, or TOK_ID, from the scanner's marks.
        [[gnu::always_inline]] int wordKind(int i) {
            if (i != _softAt) return T::TOK_ID;
            const int k = kScannerSoftKinds[_soft->word];
            nextSoft();
            return k;
        }

      private:
        void load(int i) {
            _block = _scanner.blockOf(i);
            _blockFirst = i & ~int(Scanner::kBlockSize - 1);
        }
        void nextSoft() {
            ++_soft;
            _softAt = _soft != _softEnd ? _soft->index : INT_MAX;
        }
        const Scanner& _scanner;
        const char* const _text = _scanner.bufferStart();
        const PackedToken* _block = nullptr;
        int _blockFirst = -int(Scanner::kBlockSize);
        const Scanner::Mark* _soft;
        const Scanner::Mark* const _softEnd;
        int32_t _softAt;  // the token index of *_soft, INT_MAX past the last
    };
    // The same through the lexer, whose tokens were filled in by hand.
    struct LexerTokens {
        const TLexer& lx;
        int kind(int i) const { return Kind(lx.KindOf(i)); }
        int takeRun(int i, int n, Tok*& out) const {
            for (; i < n; ++i) {
                int k = kind(i);
                const uint8_t run = kRunKinds[size_t(k)];
                if (run == kRunSkip) continue;
                if (run == kRunWord) k = SoftKind(word(i));
                if (run == 0 || (run == kRunNumber && (i + 1 == n || kind(i + 1) == T::TOK_DOT ||
                                                       kind(i + 1) == T::TOK_NUMBER_LIT)))
                    break;
                *out++ = {i, uint8_t(k), 0};
            }
            return i;
        }
        std::string_view word(int i) const {
            const TToken t = *lx.GetToken(i);
            return std::string_view(t._from(), size_t(t._to() - t._from()));
        }
    };

    void scanTokens() {
        if (_scanner) {
            ScannerTokens raw(*_scanner);
            scanTokens(raw);
        } else {
            LexerTokens raw{_lx};
            scanTokens(raw);
        }
    }

    template <class Raw>
    void scanTokens(Raw& raw) {
        const int n = _lx.NumTokens();
        _sig.clear();
        _sig.reserve(size_t(n) + 2);
        bool lineStart = true;
        bool active = true;
        for (int i = 0; i < n; ++i) {
            int k = raw.kind(i);
            // Most tokens pass as they are, in runs. The buffer has room for one token a raw
            // token (the one place that makes more makes room first).
            if (active && kRunKinds[size_t(k)]) {
                Tok* const start = _sig.end();
                Tok* out = start;
                const int next = raw.takeRun(i, n, out);
                if (next > i) {
                    // Comments keep what lineStart was.
                    _sig.added(size_t(out - start));
                    if (out != start) lineStart = out[-1].kind == T::TOK_NEWLINE;
                    i = next - 1;
                    continue;
                }
            }
            if (!active && k != T::TOK_QUESTION && k != T::TOK_EOF) {
                lineStart = k == T::TOK_NEWLINE || (lineStart && IsComment(k));
                continue;
            }
            switch (k) {
                case T::TOK_LINE_COMMENT:
                case T::TOK_BLOCK_COMMENT:
                case T::TOK_REM_KW:
                case T::TOK_ENDREM_KW:
                    continue;
                case T::TOK_DOUBLEDOT: {
                    // `..` at the end of a line joins the next line to this one.
                    int j = i + 1;
                    while (j < n && IsComment(raw.kind(j)))
                        ++j;
                    if (j < n && raw.kind(j) == T::TOK_NEWLINE) {
                        i = j;
                        continue;
                    }
                    break;
                }
                case T::TOK_QUESTION:
                    if (lineStart) {
                        int j = i + 1;
                        bool bare = true;
                        while (j < n && raw.kind(j) != T::TOK_NEWLINE &&
                               raw.kind(j) != T::TOK_EOF) {
                            if (!IsComment(raw.kind(j))) bare = false;
                            ++j;
                        }
                        int last = j - 1;
                        while (last > i && IsComment(raw.kind(last)))
                            --last;
                        _markers.push_back({i, last, int32_t(_sig.size()), bare});
                        if (_target) active = ConditionEvaluator(_lx, *_target, i + 1, j).value();
                        i = j;  // its line feed goes with it
                        lineStart = true;
                        continue;
                    }
                    break;
                case T::TOK_NEWLINE:
                    _sig.push_back({i, uint8_t(k), 0});
                    lineStart = true;
                    continue;
                case T::TOK_ID:
                    k = SoftKind(raw.word(i));
                    break;
                case T::TOK_END_KW: {
                    // "End  If" with more than one blank, and the NG blocks the scanner does
                    // not know, are joined here.
                    if (i + 1 < n) {
                        const int next = raw.kind(i + 1);
                        int joined = 0;
                        switch (next) {
                            case T::TOK_IF_KW:
                                joined = T::TOK_ENDIF_KW;
                                break;
                            case T::TOK_FUNCTION_KW:
                                joined = T::TOK_ENDFUNCTION_KW;
                                break;
                            case T::TOK_METHOD_KW:
                                joined = T::TOK_ENDMETHOD_KW;
                                break;
                            case T::TOK_TYPE_KW:
                                joined = T::TOK_ENDTYPE_KW;
                                break;
                            case T::TOK_SELECT_KW:
                                joined = T::TOK_ENDSELECT_KW;
                                break;
                            case T::TOK_WHILE_KW:
                                joined = T::TOK_ENDWHILE_KW;
                                break;
                            case T::TOK_TRY_KW:
                                joined = T::TOK_ENDTRY_KW;
                                break;
                            case T::TOK_EXTERN_KW:
                                joined = T::TOK_ENDEXTERN_KW;
                                break;
                            case T::TOK_ID: {
                                const int soft = SoftKind(raw.word(i + 1));
                                if (soft == K_INTERFACE) joined = K_ENDINTERFACE;
                                if (soft == K_STRUCT) joined = K_ENDSTRUCT;
                                if (soft == K_ENUM) joined = K_ENDENUM;
                                if (soft == K_USING) joined = K_ENDUSING;
                                break;
                            }
                            default:
                                break;
                        }
                        if (joined) {
                            _sig.push_back({i, uint8_t(joined), 1});
                            ++i;
                            lineStart = false;
                            continue;
                        }
                    }
                    break;
                }
                case T::TOK_EOF:
                    _sig.push_back({i, uint8_t(k), 0});
                    return;
                case T::TOK_NUMBER_LIT: {
                    // The scanner reads `1..n` as `1.` and `.n`: the compiler reads 1, `..`.
                    if (i + 1 >= n ||
                        (raw.kind(i + 1) != T::TOK_DOT && raw.kind(i + 1) != T::TOK_NUMBER_LIT))
                        break;
                    TokenRef number = _lx.GetToken(i);
                    TokenRef next = _lx.GetToken(i + 1);
                    const bool pointLast =
                        number->ToString().size() > 1 && number->ToString().back() == '.';
                    if (pointLast && next && next->kind == TokenKind::Dot &&
                        number->_to() == next->_from()) {
                        _sig.push_back({i, uint8_t(k), 0});
                        _sig.push_back({i + 1, uint8_t(T::TOK_DOUBLEDOT), 0});
                        ++i;
                        lineStart = false;
                        continue;
                    }
                    // `0..7` scans as `0.` and `.7`: the second token holds the range's second
                    // dot and its number.
                    if (pointLast && next && next->kind == TokenKind::NumberLit &&
                        number->_to() == next->_from() && next->ToString().front() == '.') {
                        _sig.roomFor(size_t(n - i) + 3);
                        _sig.push_back({i, uint8_t(k), 0});
                        _sig.push_back({i + 1, uint8_t(T::TOK_DOUBLEDOT), 0});
                        _sig.push_back({i + 1, uint8_t(T::TOK_NUMBER_LIT), 0});
                        ++i;
                        lineStart = false;
                        continue;
                    }
                    break;
                }
                default:
                    break;
            }
            _sig.push_back({i, uint8_t(k), 0});
            lineStart = false;
        }
        // A scan cut short by a lexical error has no end token of its own.
        _sig.push_back({n, uint8_t(T::TOK_EOF), 0});
    }

    static bool IsComment(int k) {
        return k == T::TOK_LINE_COMMENT || k == T::TOK_BLOCK_COMMENT || k == T::TOK_REM_KW ||
               k == T::TOK_ENDREM_KW;
    }

    // The current token's kind: the parse moves at most one past the end token, onto a copy.
    // The current token's significant index.
    int pos() const {
        return int(_at - _toks);
    }
    int kind() const {
        return _at->kind;
    }
    // `ahead` below kLookAhead, or a look that stops at the end token (atArrayDef).
    int kind(int ahead) const {
        return _at[ahead].kind;
    }
    bool at(int k) const {
        return kind() == k;
    }
    bool atEof() const {
        return kind() == T::TOK_EOF;
    }
    int tokFirst() const {
        return _at->first;
    }

    [[gnu::always_inline]] void advance() {
        if (atEof()) return;
        const bool comma = at(T::TOK_COMMA);
        _lastTok = _at->last();
        ++_at;
        // As the compiler does, line ends (and `;`) after a comma are skipped.
        if (comma)
            while (at(T::TOK_NEWLINE) || at(T::TOK_SEMICOLON))
                ++_at;
    }
    // Reads the current token, known to be neither the end nor a comma.
    [[gnu::always_inline]] void step() {
        _lastTok = _at->last();
        ++_at;
    }
    [[gnu::always_inline]] bool accept(int k) {
        if (!at(k)) return false;
        advance();
        return true;
    }
    // End of a statement: the compiler's AtEos.
    bool atEos() const {
        const int k = kind();
        return k == T::TOK_EOF || k == T::TOK_NEWLINE || k == T::TOK_SEMICOLON ||
               k == T::TOK_ELSE_KW;
    }

    // ---- nodes ---------------------------------------------------------------------------

    // Nodes are made in preorder. A node whose kind is known before its children takes its
    // slot when it opens (`openNode`, then `closeNode`); a node that turns out to hold what was
    // read from a mark on (an operand that an operator follows, a callee that brackets follow)
    // is made there in front of it (`emit`).
    int mark() const {
        return int(_nodes.size());
    }
    [[gnu::always_inline]] int openNode() {
        append();
        return int(_nodes.size()) - 1;
    }
    // An open node's slot holds nothing until it closes: nothing reads a node before it is
    // closed, and a statement given up drops the nodes it opened.
    [[gnu::always_inline]] Node& append() {
        return _nodes.append();
    }
    [[gnu::always_inline]] void closeNode(int slot, NodeKind k, int firstTok, int op = 0,
                                          uint16_t flags = 0) {
        fill<false>(_nodes[size_t(slot)], k, op, flags, firstTok, int32_t(_nodes.size()) - slot);
    }
    // The same for a node that has read its first token (`firstTok` is at most _lastTok).
    [[gnu::always_inline]] void closeTaken(int slot, NodeKind k, int firstTok, int op = 0,
                                           uint16_t flags = 0) {
        fill<true>(_nodes[size_t(slot)], k, op, flags, firstTok, int32_t(_nodes.size()) - slot);
    }
    template <bool kTaken>
    [[gnu::always_inline]] void fill(Node& node, NodeKind k, int op, uint16_t flags, int first,
                                     int32_t size) {
        // A node of no tokens (an empty Block) sits just after the last token read.
        if (!kTaken && _lastTok < first) first = _lastTok + 1;
        SyntaxTree::SetNode(node, k, op, flags, first, _lastTok, size);
    }
    // `made`: the nodes an operator loop has already made at `m` (a chain of `+`, of `.x`).
    [[gnu::always_inline]] void emit(int m, NodeKind k, int firstTok, int op = 0,
                                     uint16_t flags = 0, int made = 0) {
        emitOver<false>(m, k, firstTok, op, flags, made);
    }
    // The same for a node whose first token has been read.
    [[gnu::always_inline]] void emitTaken(int m, NodeKind k, int firstTok, int op = 0,
                                          uint16_t flags = 0, int made = 0) {
        emitOver<true>(m, k, firstTok, op, flags, made);
    }
    template <bool kTaken>
    [[gnu::always_inline]] void emitOver(int m, NodeKind k, int firstTok, int op, uint16_t flags,
                                         int made) {
        const size_t at = size_t(m);
        const size_t count = _nodes.size() - at;
        if (count == 0) {
            fill<kTaken>(append(), k, op, flags, firstTok, 1);
            return;
        }
        const size_t slot = size_t(slotBefore(m, made));
        fill<kTaken>(_nodes[slot], k, op, flags, firstTok, int32_t(_nodes.size() - slot));
    }
    // A slot in front of the nodes from `m` on (at least one), for a node that will hold them
    // and what is read next; closed by closeTaken.
    [[gnu::always_inline]] int slotBefore(int m, int made) {
        const size_t at = size_t(m);
        const size_t count = _nodes.size() - at;
        if (count <= 3) {
            // The usual operand, moved inline (no gap stands in front of so few nodes).
            append();
            Node* const from = &_nodes[at];
            if (count == 3) from[3] = from[2];
            if (count >= 2) from[2] = from[1];
            from[1] = from[0];
            return m;
        }
        return int(makeRoomAt(at, count, made));
    }
    // Makes a free slot in front of the `count` nodes from `at`, for a node that holds them;
    // returns where it is.
    [[gnu::noinline]] size_t makeRoomAt(size_t at, size_t count, int made) {
        size_t slot = at;
        if (_nodes[at].kind == kHole) {
            // A gap made in front of this subtree for the nodes of its chain: its last slot.
            const int holes = _nodes[at].size;
            if (holes > 1) _nodes[at].size = holes - 1;
            slot = at + size_t(holes) - 1;
        } else if (count <= kShiftedAtMost) {
            append();
            for (size_t i = _nodes.size() - 1; i > at; --i)
                _nodes[i] = _nodes[i - 1];
        } else if (made < kChainBeforeGap) {
            _nodes.insert(at, 1, Node{});
        } else {
            // A long chain (a hundred `+`) gets a gap in front as long as its subtree, so that
            // the next nodes of the chain move nothing: the moves stay linear in the file.
            _nodes.insert(at, count, Node{kHole, 0, 0, 0, 0, 0, 0});
            _nodes[at].size = int32_t(count - 1);
            slot = at + count - 1;
        }
        return slot;
    }
    // Closes the gap an operator loop left at `m` when it is done with its chain.
    void closeGap(int m) {
        const size_t at = size_t(m);
        if (at < _nodes.size() && _nodes[at].kind == kHole)
            _nodes.erase(at, size_t(_nodes[at].size));
    }
    // A node of no children, its tokens from `first` to `last`.
    void push(NodeKind k, uint16_t flags, int first, int last) {
        SyntaxTree::SetNode(append(), k, 0, flags, first, last, 1);
    }
    // Drops the nodes from `m` on (a statement given up after a syntax error).
    void truncate(int m) {
        _nodes.truncate(size_t(m));
    }
    // A node of the one current token, which is neither the end nor a comma.
    [[gnu::always_inline]] void leaf(NodeKind k, int op = 0, uint16_t flags = 0) {
        const int first = tokFirst();
        step();
        // Its one token was just read: first is at most _lastTok.
        SyntaxTree::SetNode(append(), k, op, flags, first, _lastTok, 1);
    }

    SyntaxTree finish() {
        SyntaxTree tree;
        tree.pack(_nodes.data(), _nodes.size());
        _nodes = {};
        tree._errors = std::move(_errors);
        return tree;
    }

    // ---- errors --------------------------------------------------------------------------

    int lineOf(int sigIndex) const {
        const int raw = _sig[size_t(sigIndex)].first;
        if (TokenRef t = _lx.GetToken(raw); t && t->kind != TokenKind::Eof) return t->line;
        for (int i = std::min(raw, _lx.NumTokens()) - 1; i >= 0; --i) {
            TokenRef t = _lx.GetToken(i);
            if (t && t->kind != TokenKind::Eof)
                return t->line + (t->kind == TokenKind::Newline ? 1 : 0);
        }
        return 1;
    }

    void report(int sigIndex, std::string message) {
        const int raw = _sig[size_t(sigIndex)].first;
        int line = lineOf(sigIndex);
        int column = 1;
        if (TokenRef t = _lx.GetToken(raw); t && t->kind != TokenKind::Eof) column = t->column;
        // One error a line, and no flood from a file that is not BlitzMax at all.
        if (!_errors.empty() && _errors.back().line == line) return;
        if (_errors.size() >= kMaxErrors) return;
        if (raw >= _lx.NumTokens()) return;  // a scan cut short: its lexical error says it
        _errors.push_back({raw, line, column, std::move(message)});
    }

    [[noreturn]] void fail(std::string message) {
        report(pos(), std::move(message));
        throw Abort{};
    }

    std::string describe(int sigIndex) const {
        const Tok& t = _sig[size_t(sigIndex)];
        switch (t.kind) {
            case T::TOK_EOF:
                return "end of file";
            case T::TOK_NEWLINE:
                return "end of line";
            default:
                break;
        }
        if (t.kind >= K_FIRST) {
            if (t.kind == K_PRIMITIVE) return std::string(_lx.GetToken(t.first)->ToString());
            return std::string(SoftDisplay(t.kind));
        }
        if (t.kind == T::TOK_ID || t.kind == T::TOK_NUMBER_LIT || t.kind == T::TOK_STRING_LIT ||
            t.kind == T::TOK_HEX_LIT || t.kind == T::TOK_BIN_LIT) {
            std::string_view text = _lx.GetToken(t.first)->ToString();
            if (text.size() > 40) text = text.substr(0, 40);
            return "'" + std::string(text) + "'";
        }
        if (IsWordKind(t.kind)) return std::string(T::KindName(t.kind));
        return "'" + std::string(_lx.GetToken(t.first)->ToString()) + "'";
    }
    std::string describe() const {
        return describe(pos());
    }

    void expect(int k, std::string_view what) {
        if (accept(k)) return;
        fail("Expected " + std::string(what) + ", found " + describe());
    }

    // Skips to the end of the line (not past it), leaving an Error node of what was skipped.
    void skipLine(int fromSig) {
        while (!atEof() && !at(T::TOK_NEWLINE))
            ++_at;
        if (pos() > fromSig) {
            const int m = mark();
            _lastTok = std::max(_lastTok, _sig[size_t(pos() - 1)].last());
            emit(m, NodeKind::Error, _sig[size_t(fromSig)].first);
        }
    }

    // Nesting: blocks, brackets and unary operators count alike.
    [[noreturn, gnu::noinline]] void tooDeep() {
        if (!_tooDeep) {
            _tooDeep = true;
            report(pos(), "Nesting deeper than " + std::to_string(kMaxNesting) +
                              " levels: the rest of the file is not read");
        }
        --_depth;
        throw Abort{};
    }
    struct Depth {
        [[gnu::always_inline]] explicit Depth(Parser& parser) : p(parser) {
            if (++p._depth > kMaxNesting) p.tooDeep();
        }
        ~Depth() { --p._depth; }
        Parser& p;
    };

    // ---- conditional compilation ------------------------------------------------------------

    // Where a block starts: its first token, or a marker before it that the block takes in.
    int blockFirst() const {
        int first = tokFirst();
        if (markerDue()) first = std::min(first, _markers[_nextMarker].first);
        return first;
    }

    // Whether the next marker stands before the current token.
    bool markerDue() const {
        return _at >= _markerAt;
    }
    void setNextMarker(size_t next) {
        _nextMarker = next;
        // Past the tokens when there is none: the parse goes at most one past the end token.
        _markerAt = _toks + (next < _markers.size() ? _markers[next].before : _sig.size() + 1);
    }

    void flushMarkers(int upTo) {
        while (_nextMarker < _markers.size() && _markers[_nextMarker].before <= upTo) {
            const Marker& mk = _markers[_nextMarker];
            setNextMarker(_nextMarker + 1);
            // The nodes around a marker take in its tokens.
            _lastTok = std::max(_lastTok, mk.last);
            push(NodeKind::Conditional, mk.end ? flag::kConditionalEnd : uint16_t(0), mk.first,
                 mk.last);
        }
    }

    // ---- blocks
    // ------------------------------------------------------------------------------

    static std::string_view ConstructName(Construct c) {
        switch (c) {
            case Construct::File:
                return "file";
            case Construct::If:
                return "If";
            case Construct::For:
                return "For";
            case Construct::While:
                return "While";
            case Construct::Repeat:
                return "Repeat";
            case Construct::Select:
                return "Select";
            case Construct::Try:
                return "Try";
            case Construct::Function:
                return "Function";
            case Construct::Method:
                return "Method";
            case Construct::Type:
                return "Type";
            case Construct::Struct:
                return "Struct";
            case Construct::Interface:
                return "Interface";
            case Construct::Enum:
                return "Enum";
            case Construct::Extern:
                return "Extern";
        }
        return "";
    }
    static std::string_view CloserName(Construct c) {
        switch (c) {
            case Construct::File:
                return "end of file";
            case Construct::If:
                return "End If";
            case Construct::For:
                return "Next";
            case Construct::While:
                return "Wend";
            case Construct::Repeat:
                return "Until or Forever";
            case Construct::Select:
                return "End Select";
            case Construct::Try:
                return "End Try";
            case Construct::Function:
                return "End Function";
            case Construct::Method:
                return "End Method";
            case Construct::Type:
                return "End Type";
            case Construct::Struct:
                return "End Struct";
            case Construct::Interface:
                return "End Interface";
            case Construct::Enum:
                return "End Enum";
            case Construct::Extern:
                return "End Extern";
        }
        return "";
    }

    // Whether a construct takes token kind `k` at the start of a statement of its body: its
    // closer, a clause keyword (Else, Case, Catch), or a member (Method in a Type).
    static bool Takes(Construct c, int k) {
        switch (c) {
            case Construct::File:
                return false;
            case Construct::If:
                return k == T::TOK_ENDIF_KW || k == T::TOK_ELSE_KW || k == T::TOK_ELSEIF_KW;
            case Construct::For:
                return k == T::TOK_NEXT_KW;
            case Construct::While:
                return k == T::TOK_WEND_KW || k == T::TOK_ENDWHILE_KW;
            case Construct::Repeat:
                return k == T::TOK_UNTIL_KW || k == T::TOK_FOREVER_KW;
            case Construct::Select:
                return k == T::TOK_ENDSELECT_KW || k == T::TOK_CASE_KW || k == T::TOK_DEFAULT_KW;
            case Construct::Try:
                return k == T::TOK_ENDTRY_KW || k == T::TOK_CATCH_KW || k == T::TOK_FINALLY_KW;
            case Construct::Function:
                return k == T::TOK_ENDFUNCTION_KW;
            case Construct::Method:
                return k == T::TOK_ENDMETHOD_KW;
            case Construct::Type:
            case Construct::Struct:
            case Construct::Interface:
                return k == T::TOK_ENDTYPE_KW || k == K_ENDSTRUCT || k == K_ENDINTERFACE ||
                       k == T::TOK_METHOD_KW || k == K_FIELD;
            case Construct::Enum:
                return k == K_ENDENUM;
            case Construct::Extern:
                return k == T::TOK_ENDEXTERN_KW;
        }
        return false;
    }
    // The kinds that close a block or open a clause of one (Else, Case, Catch).
    static constexpr std::array<bool, 256> kClosers = [] {
        std::array<bool, 256> closers{};
        for (int k :
             {T::TOK_ENDIF_KW,     T::TOK_ELSE_KW,     T::TOK_ELSEIF_KW,      T::TOK_NEXT_KW,
              T::TOK_WEND_KW,      T::TOK_ENDWHILE_KW, T::TOK_UNTIL_KW,       T::TOK_FOREVER_KW,
              T::TOK_ENDSELECT_KW, T::TOK_CASE_KW,     T::TOK_DEFAULT_KW,     T::TOK_ENDTRY_KW,
              T::TOK_CATCH_KW,     T::TOK_FINALLY_KW,  T::TOK_ENDFUNCTION_KW, T::TOK_ENDMETHOD_KW,
              T::TOK_ENDTYPE_KW,   int(K_ENDSTRUCT),   int(K_ENDINTERFACE),   int(K_ENDENUM),
              T::TOK_ENDEXTERN_KW})
            closers[size_t(k)] = true;
        return closers;
    }();
    static bool IsCloser(int k) {
        return kClosers[size_t(uint8_t(k))];
    }
    // The words that parsePrimary reads as a name: not Then, no closer.
    static constexpr std::array<bool, 256> kNameStarts = [] {
        std::array<bool, 256> names{};
        for (size_t k = 0; k < names.size(); ++k)
            names[k] = kWordKinds[k] && int(k) != T::TOK_THEN_KW && !kClosers[k];
        return names;
    }();
    // The kinds that start a statement in any block: no closer, member keyword, line end, `;`
    // or end of file.
    static constexpr std::array<bool, 256> kStartsStatement = [] {
        std::array<bool, 256> starts{};
        for (size_t k = 0; k < starts.size(); ++k)
            starts[k] = !kClosers[k];
        for (int k : {T::TOK_EOF, T::TOK_NEWLINE, T::TOK_SEMICOLON, T::TOK_METHOD_KW, int(K_FIELD)})
            starts[size_t(k)] = false;
        return starts;
    }();
    static bool IsTypeBody(Construct c) {
        return c == Construct::Type || c == Construct::Struct || c == Construct::Interface;
    }
    bool takenByOpen(int k) const {
        for (size_t i = _open.size(); i-- > 0;)
            if (Takes(_open[i].construct, k)) return true;
        return false;
    }

    // The statements of a block up to a token that an open construct takes (or the end of the
    // line, for the body of a single-line If), as a Block node.
    void parseBody(Construct c, bool singleLine = false) {
        const int m = openNode();
        const int first = blockFirst();
        // The same at every statement's start: a statement leaves the open constructs and the
        // depth as it found them, and one given up is put back to them.
        const size_t open = _open.size();
        const int depth = _depth;
        for (;;) {
            if (markerDue()) flushMarkers(pos());
            const int k = kind();
            if (!kStartsStatement[size_t(k)]) [[unlikely]] {
                if (k == T::TOK_EOF) break;
                if (singleLine && (k == T::TOK_NEWLINE || k == T::TOK_ELSE_KW ||
                                   k == T::TOK_ELSEIF_KW || k == T::TOK_ENDIF_KW))
                    break;
                if (k == T::TOK_NEWLINE || k == T::TOK_SEMICOLON) {
                    ++_at;
                    continue;
                }
                const bool member = k == T::TOK_METHOD_KW || k == K_FIELD;
                if (IsCloser(k) || (member && !IsTypeBody(c))) {
                    if (takenByOpen(k)) break;
                    if (IsCloser(k)) {
                        report(pos(), strayMessage(k));
                        const int from = pos();
                        ++_at;
                        skipLine(from);
                        continue;
                    }
                }
            }
            // The one place a statement starts: inline, so that the loop keeps its state.
            statementGuarded(c, open, depth);
            // The line end after it, when no marker stands before the token after it (a single
            // line If's body ends there).
            if (!singleLine && at(T::TOK_NEWLINE) && _at + 1 < _markerAt) ++_at;
        }
        closeNode(m, NodeKind::Block, first);
    }

    std::string strayMessage(int k) const {
        switch (k) {
            case T::TOK_ELSE_KW:
            case T::TOK_ELSEIF_KW:
            case T::TOK_ENDIF_KW:
                return describe(pos()) + " without an open If";
            case T::TOK_CASE_KW:
            case T::TOK_DEFAULT_KW:
            case T::TOK_ENDSELECT_KW:
                return describe(pos()) + " outside a Select";
            case T::TOK_CATCH_KW:
            case T::TOK_FINALLY_KW:
            case T::TOK_ENDTRY_KW:
                return describe(pos()) + " without an open Try";
            case T::TOK_NEXT_KW:
                return "Next without an open For";
            case T::TOK_WEND_KW:
            case T::TOK_ENDWHILE_KW:
                return describe(pos()) + " without an open While";
            case T::TOK_UNTIL_KW:
            case T::TOK_FOREVER_KW:
                return describe(pos()) + " without an open Repeat";
            default:
                return describe(pos()) + " without a block to close";
        }
    }

    // One statement; after a syntax error the rest of its line is skipped.
    // `open` and `depth`: what the open constructs and the depth are when it starts.
    [[gnu::always_inline]] void statementGuarded(Construct c, size_t open, int depth) {
        const int m = mark();
        const size_t marker = _nextMarker;
        const Tok* const fromAt = _at;
        try {
            parseStatement(c);
        } catch (const Abort&) {
            const int from = int(fromAt - _toks);
            if (_tooDeep) {
                if (c != Construct::File) throw;
                truncate(m);
                _open.resize(open);
                countExterns();
                setNextMarker(marker);
                _depth = depth;
                while (!atEof())
                    ++_at;
                const int em = mark();
                _lastTok = std::max(_lastTok, _sig[size_t(pos() - 1 >= 0 ? pos() - 1 : 0)].last());
                emit(em, NodeKind::Error, _sig[size_t(from)].first);
                return;
            }
            truncate(m);
            _open.resize(open);
            countExterns();
            setNextMarker(marker);
            _depth = depth;
            skipLine(from);
        }
        // A statement that took no token would loop forever.
        if (_at == fromAt) {
            const int from = int(fromAt - _toks);
            report(pos(), "Unexpected " + describe());
            ++_at;
            skipLine(from);
        }
    }

    // Runs a construct's header; after an error in it the rest of its line is skipped, so that
    // its body is still read as its body.
    template <class Fn>
    void header(Fn&& fn) {
        const int m = mark();
        const size_t marker = _nextMarker;
        const Tok* const fromAt = _at;
        const int depth = _depth;
        try {
            fn();
        } catch (const Abort&) {
            if (_tooDeep) throw;
            truncate(m);
            setNextMarker(marker);
            _depth = depth;
            skipLine(int(fromAt - _toks));
        }
    }

    // After a body: its closer, or a syntax error naming what was found instead.
    [[gnu::always_inline]] void close(Construct c, int openedAt, int closer) {
        if (!accept(closer)) notClosed(c, openedAt);
    }
    void close(Construct c, int openedAt, std::initializer_list<int> closers) {
        for (int k : closers)
            if (accept(k)) return;
        notClosed(c, openedAt);
    }
    [[gnu::noinline]] void notClosed(Construct c, int openedAt) {
        report(pos(), "Expected " + std::string(CloserName(c)) + " to close the " +
                          std::string(ConstructName(c)) + " at line " +
                          std::to_string(lineOf(openedAt)) + ", found " + describe());
    }

    // ---- statements
    // ----------------------------------------------------------------------------

    // Soft keywords are names when an assignment, a member or an index follows them; after
    // Return and Throw a bracket opens the array literal they give back (`Return [a, b]`).
    bool softUsedAsName() const {
        const int next = kind(1);
        if (next == T::TOK_OPENBRACKET) return kind() != K_RETURN && kind() != K_THROW;
        return next == T::TOK_EQUALS || next == T::TOK_DOT ||
               (next >= T::TOK_ASSIGN_ADD && next <= T::TOK_ASSIGN_AUTO);
    }

    [[gnu::always_inline]] void parseStatement(Construct c) {
        const int k = kind();
        if (k >= K_FIRST && k < K_LAST && softUsedAsName()) {
            parseExpressionStatement();
            return;
        }
        switch (k) {
            case T::TOK_STRICT_KW:
            case T::TOK_SUPERSTRICT_KW:
                leaf(NodeKind::Strict, k);
                return;
            case T::TOK_FRAMEWORK_KW:
                return simpleWithName(NodeKind::Framework);
            case T::TOK_MODULE_KW:
                return simpleWithName(NodeKind::Module);
            case T::TOK_IMPORT_KW:
                return simpleWithName(NodeKind::Import);
            case T::TOK_INCLUDE_KW:
                return simpleWithName(NodeKind::Include);
            case T::TOK_MODULEINFO_KW:
                return simpleWithName(NodeKind::ModuleInfo);
            case K_INCBIN:
                return simpleWithName(NodeKind::Incbin);
            case T::TOK_PRIVATE_KW:
                leaf(NodeKind::Visibility, 0, flag::kPrivate);
                return;
            case T::TOK_PUBLIC_KW:
                leaf(NodeKind::Visibility, 0, flag::kPublic);
                return;
            case K_PROTECTED:
                leaf(NodeKind::Visibility, 0, flag::kProtected);
                return;
            case T::TOK_LOCAL_KW:
                return parseVarDecl(flag::kLocal, c);
            case T::TOK_GLOBAL_KW:
                return parseVarDecl(flag::kGlobal, c);
            case K_THREADEDGLOBAL:
                return parseVarDecl(flag::kGlobal | flag::kThreaded, c);
            case T::TOK_CONST_KW:
                return parseVarDecl(flag::kConst, c);
            case K_FIELD:
                return parseVarDecl(flag::kField, c);
            case T::TOK_FUNCTION_KW:
            case T::TOK_METHOD_KW:
                return parseFunction(c);
            case T::TOK_TYPE_KW:
            case K_STRUCT:
            case K_INTERFACE:
                return parseType(c);
            case K_ENUM:
                return parseEnum();
            case T::TOK_EXTERN_KW:
                return parseExtern();
            case T::TOK_IF_KW:
                return parseIf();
            case T::TOK_FOR_KW:
                return parseFor();
            case T::TOK_WHILE_KW:
                return parseWhile();
            case T::TOK_REPEAT_KW:
                return parseRepeat();
            case T::TOK_SELECT_KW:
                return parseSelect();
            case T::TOK_TRY_KW:
                return parseTry();
            case K_RETURN:
                return keywordWithOptionalExpr(NodeKind::Return);
            case K_EXIT:
                return keywordWithOptionalName(NodeKind::Exit);
            case K_CONTINUE:
                return keywordWithOptionalName(NodeKind::Continue);
            case K_THROW:
                return keywordWithExprs(NodeKind::Throw);
            case K_RELEASE:
                return keywordWithExprs(NodeKind::Release);
            case K_DELETE:
                return keywordWithExprs(NodeKind::Delete);
            case K_ASSERT:
                return parseAssert();
            case K_DEFDATA:
                return keywordWithExprs(NodeKind::DefData);
            case K_READDATA:
                return keywordWithExprs(NodeKind::ReadData);
            case K_GOTO:
                return keywordWithOptionalName(NodeKind::Goto);
            case K_RESTOREDATA:
                return keywordWithOptionalName(NodeKind::RestoreData);
            case T::TOK_END_KW:
                leaf(NodeKind::End);
                return;
            case T::TOK_HASH:
                return parseLabel();
            case K_ALIAS:
            case K_USING:
            case K_ENDUSING:
            case T::TOK_NODEBUG_KW: {
                const int m = openNode();
                const int first = tokFirst();
                while (!atEos())
                    advance();
                closeNode(m, NodeKind::Native, first);
                return;
            }
            default:
                return parseExpressionStatement();
        }
    }

    // Framework brl.max2d, Import "file.bmx", Include "x.bmx", ModuleInfo "...".
    void simpleWithName(NodeKind k) {
        const int m = openNode();
        const int first = tokFirst();
        step();
        if (at(T::TOK_STRING_LIT)) {
            leaf(NodeKind::Literal, T::TOK_STRING_LIT);
        } else {
            parseDottedName();
        }
        closeTaken(m, k, first);
    }

    void parseDottedName() {
        const int m = mark();
        const int first = tokFirst();
        if (!IsWordKind(kind())) fail("Expected a name, found " + describe());
        advance();
        while (at(T::TOK_DOT) && IsWordKind(kind(1))) {
            advance();
            advance();
        }
        emit(m, NodeKind::Name, first);
    }

    [[gnu::always_inline]] void parseName() {
        if (!IsWordKind(kind())) failName();
        leaf(NodeKind::Name);
    }
    [[noreturn, gnu::noinline]] void failName() {
        fail("Expected a name, found " + describe());
    }

    void keywordWithOptionalExpr(NodeKind k) {
        const int m = openNode();
        const int first = tokFirst();
        step();
        if (!atEos() && !IsCloser(kind())) parseExpr();
        closeTaken(m, k, first);
    }
    void keywordWithOptionalName(NodeKind k) {
        const int m = openNode();
        const int first = tokFirst();
        step();
        accept(T::TOK_HASH);
        if (!atEos() && IsWordKind(kind()) && !IsCloser(kind())) parseName();
        closeTaken(m, k, first);
    }
    void keywordWithExprs(NodeKind k) {
        const int m = openNode();
        const int first = tokFirst();
        step();
        if (!atEos()) {
            parseExpr();
            while (accept(T::TOK_COMMA))
                parseExpr();
        }
        closeTaken(m, k, first);
    }
    void parseAssert() {
        const int m = openNode();
        const int first = tokFirst();
        step();
        parseExpr();
        if (accept(T::TOK_COMMA) || accept(T::TOK_ELSE_KW)) parseExpr();
        closeNode(m, NodeKind::Assert, first);
    }
    void parseLabel() {
        const int m = openNode();
        const int first = tokFirst();
        step();
        parseName();
        closeNode(m, NodeKind::Label, first);
    }

    // The assignment operators by token kind (0: none).
    static constexpr std::array<uint8_t, 256> kAssignOps = [] {
        std::array<uint8_t, 256> ops{};
        for (size_t k = 0; k < ops.size(); ++k)
            ops[k] = uint8_t(AssignOp(int(k)));
        return ops;
    }();

    void parseExpressionStatement() {
        const int first = tokFirst();
        if (at(T::TOK_ID)) {
            if (const int op = kAssignOps[size_t(kind(1))]) {
                // `name = value`: the name is its one node, as parsePostfix would make it.
                const int m = openNode();
                leaf(NodeKind::Ident);
                step();
                parseExpr();
                closeTaken(m, NodeKind::Assign, first, op);
                return;
            }
        }
        if (IsCloser(kind()) || !startsExpression(kind()))
            fail("Expected a statement, found " + describe());
        // An Assign or an ExprStmt, around what the statement starts with.
        const int m = openNode();
        parsePostfix(true);
        if (const int op = kAssignOps[size_t(kind())]) {
            advance();
            parseExpr();
            closeTaken(m, NodeKind::Assign, first, op);
            return;
        }
        const NodeKind root = _nodes[size_t(m + 1)].kind;
        if (root == NodeKind::Ident || root == NodeKind::Member || root == NodeKind::Index ||
            root == NodeKind::TypeExpr) {
            // A call without brackets: `Print "x"`, `obj.Update`.
            parseStatementArgs(m + 1, first);
        } else if (root != NodeKind::Call && root != NodeKind::New && root != NodeKind::Super) {
            fail("Expected a statement, found " + describe());
        }
        closeTaken(m, NodeKind::ExprStmt, first);
    }

    // The arguments of a call statement without brackets, up to the end of the statement.
    void parseStatementArgs(int m, int first) {
        const int slot = slotBefore(m, 0);
        if (!atEos()) {
            for (;;) {
                if (at(T::TOK_COMMA)) {
                    emptyArg();
                } else {
                    parseExpr();
                }
                if (!accept(T::TOK_COMMA)) break;
                if (atEos()) {
                    emptyArg();
                    break;
                }
            }
        }
        closeTaken(slot, NodeKind::Call, first, 0, flag::kNoBrackets);
    }

    // An omitted argument: no tokens, just after the last one read.
    void emptyArg() {
        const int m = mark();
        emit(m, NodeKind::Empty, _lastTok + 1);
    }

    // ---- declarations --------------------------------------------------------------------------

    void parseVarDecl(uint16_t storage, Construct c) {
        const int m = openNode();
        const int first = tokFirst();
        step();
        uint16_t flags = storage;
        for (;;) {
            if (accept(K_READONLY))
                flags |= flag::kReadOnly;
            else if (accept(K_STATICARRAY))
                flags |= flag::kStatic;
            else
                break;
        }
        const bool inExtern = _externs > 0;
        (void)c;
        do {
            parseVariable(inExtern);
        } while (accept(T::TOK_COMMA));
        closeTaken(m, NodeKind::VarDecl, first, 0, flags);
    }

    // After a statement given up: how many open constructs are Extern blocks.
    void countExterns() {
        _externs = 0;
        for (const Open& o : _open)
            _externs += o.construct == Construct::Extern;
    }

    void parseVariable(bool inExtern) {
        const int m = openNode();
        const int first = tokFirst();
        accept(K_STATICARRAY);
        parseName();
        parseDeclType(true);
        if (at(T::TOK_OPENCURL)) parseMetadata();
        if (accept(T::TOK_EQUALS)) {
            if (inExtern && at(T::TOK_STRING_LIT)) {
                leaf(NodeKind::Literal, T::TOK_STRING_LIT);
            } else {
                parseExpr();
            }
        } else if (at(T::TOK_OPENBRACKET)) {
            // `Local a[10]`: the dimensions of a new array.
            const int tm = openNode();
            const int tfirst = tokFirst();
            parseArrayDims();
            closeNode(tm, NodeKind::TypeRef, tfirst);
        }
        if (at(T::TOK_OPENCURL)) parseMetadata();
        closeTaken(m, NodeKind::Variable, first);
    }

    // `[` expr, ... `]` as the dimensions of a type (commas alone for an array of no size).
    void parseArrayDims() {
        const int open = pos();
        advance();
        while (!at(T::TOK_CLOSEBRACKET)) {
            if (accept(T::TOK_COMMA)) continue;
            if (atEos()) fail(unclosed("]", "[", open));
            parseExpr();
            if (!at(T::TOK_CLOSEBRACKET) && !accept(T::TOK_COMMA)) fail(unclosed("]", "[", open));
        }
        advance();
    }

    std::string unclosed(std::string_view closer, std::string_view opener, int openedAt) const {
        return "Expected " + std::string(closer) + " to close the " + std::string(opener) +
               " at line " + std::to_string(lineOf(openedAt)) + ", found " + describe();
    }

    // Whether `[` here opens only commas and `]`: an array type, not an index.
    bool atArrayDef() const {
        if (!at(T::TOK_OPENBRACKET)) return false;
        for (int i = 1;; ++i) {
            const int k = kind(i);
            if (k == T::TOK_CLOSEBRACKET) return true;
            if (k != T::TOK_COMMA) return false;
        }
    }

    // The tokens that may start a declared type: sigils, `:`, a function pointer's `(`, an
    // array's `[` and Ptr.
    static constexpr std::array<bool, 256> kDeclTypeStarts = [] {
        std::array<bool, 256> starts{};
        for (int k :
             {T::TOK_COLON, T::TOK_PERCENT, T::TOK_HASH, T::TOK_BANG, T::TOK_DOLLAR, T::TOK_AT,
              T::TOK_DOUBLEAT, T::TOK_OPENPAREN, T::TOK_OPENBRACKET, T::TOK_PTR_KW})
            starts[size_t(k)] = true;
        return starts;
    }();
    // The sigils and `:`, which start a declared type.
    static constexpr std::array<bool, 256> kTypeStarts = [] {
        std::array<bool, 256> starts{};
        for (int k : {T::TOK_COLON, T::TOK_PERCENT, T::TOK_HASH, T::TOK_BANG, T::TOK_DOLLAR,
                      T::TOK_AT, T::TOK_DOUBLEAT})
            starts[size_t(k)] = true;
        return starts;
    }();
    // The one-token type names that parseBaseType takes without looking further when no `.` or
    // `<` follows.
    static constexpr std::array<bool, 256> kPlainTypeNames = [] {
        std::array<bool, 256> names{};
        for (size_t k = 0; k < names.size(); ++k)
            names[k] = IsPrimitiveKeyword(int(k)) || int(k) == T::TOK_VAR_KW || kWordKinds[k];
        return names;
    }();
    // The tokens after a type's name or sigil that add nothing to it: no member, generic
    // argument, Ptr, array mark, parameters or Var.
    static constexpr std::array<bool, 256> kEndsPlainType = [] {
        std::array<bool, 256> ends{};
        for (size_t k = 0; k < ends.size(); ++k)
            ends[k] = true;
        for (int k : {T::TOK_DOT, T::TOK_LESSTHAN, T::TOK_PTR_KW, T::TOK_OPENBRACKET,
                      T::TOK_OPENPAREN, T::TOK_VAR_KW})
            ends[size_t(k)] = false;
        return ends;
    }();

    // The type written after a declared name: a sigil or `:Type`, then Ptr, array marks and a
    // function pointer's parameters. No node when nothing is written.
    // Inline: most names have no type written or one of one token.
    [[gnu::always_inline]] void parseDeclType(bool allowFunctionPointer) {
        const int k = kind();
        if (!kDeclTypeStarts[size_t(k)]) return;
        // `:Int`, `:TList`, `%`: one name or sigil that nothing more follows, the usual type,
        // made as the full reading below would make it.
        if (kTypeStarts[size_t(k)] && _depth < kMaxNesting) {
            const int k1 = kind(1);
            const bool one = k == T::TOK_COLON
                                 ? kPlainTypeNames[size_t(k1)] && kEndsPlainType[size_t(kind(2))]
                                 : kEndsPlainType[size_t(k1)] && k1 != T::TOK_PERCENT &&
                                       !(k == T::TOK_DOLLAR && k1 == T::TOK_ID);
            if (one) {
                const int first = tokFirst();
                if (k == T::TOK_COLON) step();
                step();
                SyntaxTree::SetNode(append(), NodeKind::TypeRef, 0, 0, first, _lastTok, 1);
                return;
            }
        }
        fullDeclType(k, allowFunctionPointer);
    }
    [[gnu::noinline]] void fullDeclType(int k, bool allowFunctionPointer) {
        const bool sigil = k == T::TOK_PERCENT || k == T::TOK_HASH || k == T::TOK_BANG ||
                           k == T::TOK_DOLLAR || k == T::TOK_AT || k == T::TOK_DOUBLEAT;
        if (!sigil && k != T::TOK_COLON && !(allowFunctionPointer && k == T::TOK_OPENPAREN) &&
            !atArrayDef() && k != T::TOK_PTR_KW)
            return;
        Depth depth(*this);
        const int m = openNode();
        const int first = tokFirst();
        if (sigil) {
            parseSigil();
        } else if (accept(T::TOK_COLON)) {
            parseBaseType();
        }
        parseTypeSuffixes(allowFunctionPointer, false);
        closeTaken(m, NodeKind::TypeRef, first);
    }

    // `%`, `%%`, `#`, `!`, `$` (with `w` or `z`, an extern's wide or C string), `@`, `@@`.
    void parseSigil() {
        const bool dollar = at(T::TOK_DOLLAR);
        step();
        while (at(T::TOK_PERCENT))
            step();
        if (dollar && at(T::TOK_ID)) {
            TokenRef letter = _lx.GetToken(tokFirst());
            TokenRef dollarToken = _lx.GetToken(_lastTok);
            const std::string_view text = letter->ToString();
            if (letter->_from() == dollarToken->_to() && text.size() == 1 &&
                ((text[0] | 0x20) == 'w' || (text[0] | 0x20) == 'z'))
                advance();
        }
    }

    // A type's name: a primitive or a dotted name with generic arguments, or a function type
    // without a return type (`Closure<(value:Int)>`).
    void parseBaseType() {
        const int k = kind();
        if (k == T::TOK_OPENPAREN) {
            parseParameters();
            return;
        }
        if (IsPrimitiveKeyword(k) || k == T::TOK_VAR_KW) {
            step();
            return;
        }
        if (!IsWordKind(k)) fail("Expected a type, found " + describe());
        step();
        while (at(T::TOK_DOT) && IsWordKind(kind(1))) {
            step();
            step();
        }
        if (at(T::TOK_LESSTHAN)) parseTypeArguments();
    }

    void parseTypeArguments() {
        const int open = pos();
        advance();
        do {
            parseTypeRef(true);
        } while (accept(T::TOK_COMMA));
        if (!accept(T::TOK_GREATERTHAN)) fail(unclosed(">", "<", open));
    }

    // A type standing alone (a generic argument, an Extends clause).
    void parseTypeRef(bool allowFunctionPointer) {
        Depth depth(*this);
        const int m = openNode();
        const int first = tokFirst();
        parseBaseType();
        parseTypeSuffixes(allowFunctionPointer, false);
        closeTaken(m, NodeKind::TypeRef, first);
    }

    void parseTypeSuffixes(bool allowFunctionPointer, bool returnType) {
        for (;;) {
            if (accept(T::TOK_PTR_KW)) continue;
            if (atArrayDef()) {
                while (!at(T::TOK_CLOSEBRACKET))
                    advance();
                advance();
                continue;
            }
            if (allowFunctionPointer && at(T::TOK_OPENPAREN)) {
                // A function's return type takes a parameter list only when another follows.
                if (returnType) {
                    const int close = matchingClose(pos());
                    if (close < 0 || _sig[size_t(close + 1)].kind != T::TOK_OPENPAREN) return;
                }
                parseParameters();
                while (at(T::TOK_STRING_LIT) || at(T::TOK_NODEBUG_KW))
                    advance();
                continue;
            }
            if (at(T::TOK_VAR_KW) && !returnType) {
                advance();
                continue;
            }
            return;
        }
    }

    // The significant index of the bracket that closes the one at `open`, or -1.
    int matchingClose(int open) const {
        int depth = 0;
        for (size_t i = size_t(open); i < _sig.size(); ++i) {
            const int k = _sig[i].kind;
            if (k == T::TOK_OPENPAREN || k == T::TOK_OPENBRACKET) ++depth;
            if (k == T::TOK_CLOSEPAREN || k == T::TOK_CLOSEBRACKET) {
                if (--depth == 0) return int(i);
            }
            if (k == T::TOK_EOF) return -1;
        }
        return -1;
    }

    void parseParameters() {
        const int m = openNode();
        const int first = tokFirst();
        const int open = pos();
        step();
        while (!at(T::TOK_CLOSEPAREN)) {
            parseParameter();
            if (!accept(T::TOK_COMMA) && !at(T::TOK_CLOSEPAREN)) fail(unclosed(")", "(", open));
        }
        step();
        closeTaken(m, NodeKind::ParameterList, first);
    }

    void parseParameter() {
        const int m = openNode();
        const int first = tokFirst();
        uint16_t flags = 0;
        if (accept(T::TOK_VAR_KW)) flags |= flag::kVar;
        parseName();
        parseDeclType(true);
        if (accept(T::TOK_VAR_KW)) flags |= flag::kVar;
        if (accept(T::TOK_EQUALS)) parseExpr();
        if (at(T::TOK_OPENCURL)) parseMetadata();
        closeTaken(m, NodeKind::Parameter, first, 0, flags);
    }

    void parseMetadata() {
        const int m = openNode();
        const int first = tokFirst();
        const int open = pos();
        step();
        while (!at(T::TOK_CLOSECURL)) {
            if (at(T::TOK_NEWLINE) || atEof()) fail(unclosed("}", "{", open));
            advance();
        }
        step();
        closeTaken(m, NodeKind::Metadata, first);
    }

    void parseTypeParameters() {
        const int m = openNode();
        const int first = tokFirst();
        const int open = pos();
        step();
        do {
            parseName();
            // A constraint: `<T Extends TBase>`.
            while (!at(T::TOK_COMMA) && !at(T::TOK_GREATERTHAN) && !atEos())
                advance();
        } while (accept(T::TOK_COMMA));
        if (!accept(T::TOK_GREATERTHAN)) fail(unclosed(">", "<", open));
        closeNode(m, NodeKind::TypeParameters, first);
    }

    void parseFunction(Construct c) {
        Depth depth(*this);
        const int m = openNode();
        const int first = tokFirst();
        const int opened = pos();
        const int keyword = kind();
        const bool isMethod = keyword == T::TOK_METHOD_KW;
        step();
        uint16_t flags = 0;
        const bool inInterface = c == Construct::Interface;
        const bool inExtern = _externs > 0;
        header([&] {
            // The name: a word, New, Delete, or Operator and its operator.
            const int nm = mark();
            const int nfirst = tokFirst();
            if (at(K_OPERATOR) && !at(T::TOK_OPENPAREN)) {
                flags |= flag::kOperator;
                advance();
                while (!at(T::TOK_OPENPAREN) && !at(T::TOK_COLON) && !atEos())
                    advance();
            } else {
                if (!IsWordKind(kind())) fail("Expected a name, found " + describe());
                advance();
            }
            emit(nm, NodeKind::Name, nfirst);
            if (at(T::TOK_LESSTHAN)) parseTypeParameters();
            // The return type.
            const int k = kind();
            if (k == T::TOK_COLON || k == T::TOK_PERCENT || k == T::TOK_HASH || k == T::TOK_BANG ||
                k == T::TOK_DOLLAR || k == T::TOK_AT || k == T::TOK_DOUBLEAT ||
                k == T::TOK_PTR_KW || atArrayDef()) {
                Depth typeDepth(*this);
                const int tm = openNode();
                const int tfirst = tokFirst();
                if (accept(T::TOK_COLON)) {
                    parseBaseType();
                } else if (!at(T::TOK_PTR_KW) && !at(T::TOK_OPENBRACKET)) {
                    parseSigil();
                }
                parseTypeSuffixes(true, true);
                closeTaken(tm, NodeKind::TypeRef, tfirst);
            }
            if (at(T::TOK_OPENPAREN)) {
                parseParameters();
            } else {
                fail("Expected ( to open the parameters of the " +
                     std::string(isMethod ? "Method" : "Function") + ", found " + describe());
            }
            for (;;) {
                const int mk = kind();
                if (mk == T::TOK_ABSTRACT_KW)
                    flags |= flag::kAbstract;
                else if (mk == T::TOK_FINAL_KW)
                    flags |= flag::kFinal;
                else if (mk == K_OVERRIDE)
                    flags |= flag::kOverride;
                else if (mk == T::TOK_NODEBUG_KW)
                    flags |= flag::kNoDebug;
                else if (mk == K_INLINE)
                    flags |= flag::kInline;
                else if (mk == K_EXPORT)
                    flags |= flag::kExport;
                else if (mk == T::TOK_DEFAULT_KW)
                    flags |= flag::kDefault;
                else if (mk == T::TOK_STRING_LIT || mk == K_OPERATOR) {
                } else if (mk == T::TOK_OPENCURL) {
                    parseMetadata();
                    continue;
                } else if (mk == T::TOK_EQUALS && kind(1) == T::TOK_STRING_LIT) {
                    advance();
                    leaf(NodeKind::Literal, T::TOK_STRING_LIT);
                    continue;
                } else {
                    break;
                }
                advance();
            }
        });
        const bool prototype = inInterface || inExtern || (flags & flag::kAbstract);
        if (!prototype) {
            const Construct self = isMethod ? Construct::Method : Construct::Function;
            _open.push_back({self, opened});
            parseBody(self);
            _open.pop_back();
            close(self, opened, isMethod ? T::TOK_ENDMETHOD_KW : T::TOK_ENDFUNCTION_KW);
        }
        closeTaken(m, NodeKind::FunctionDecl, first, keyword, flags);
    }

    void parseType(Construct c) {
        (void)c;
        Depth depth(*this);
        const int m = openNode();
        const int first = tokFirst();
        const int opened = pos();
        const int keyword = kind();
        Construct self = Construct::Type;
        uint16_t flags = 0;
        if (keyword == K_STRUCT) {
            self = Construct::Struct;
            flags |= flag::kStruct;
        } else if (keyword == K_INTERFACE) {
            self = Construct::Interface;
            flags |= flag::kInterface;
        }
        step();
        header([&] {
            parseName();
            if (at(T::TOK_LESSTHAN)) parseTypeParameters();
            for (;;) {
                const int k = kind();
                if (k == T::TOK_EXTENDS_KW || k == T::TOK_IMPLEMENTS_KW) {
                    const int cm = openNode();
                    const int cfirst = tokFirst();
                    advance();
                    do {
                        parseTypeRef(false);
                    } while (accept(T::TOK_COMMA));
                    closeNode(cm, k == T::TOK_EXTENDS_KW ? NodeKind::Extends : NodeKind::Implements,
                              cfirst);
                } else if (k == T::TOK_ABSTRACT_KW) {
                    flags |= flag::kAbstract;
                    advance();
                } else if (k == T::TOK_FINAL_KW) {
                    flags |= flag::kFinal;
                    advance();
                } else if (k == T::TOK_NODEBUG_KW || k == K_EXPORT) {
                    advance();
                } else if (k == T::TOK_OPENCURL) {
                    parseMetadata();
                } else if (k == T::TOK_EQUALS && kind(1) == T::TOK_STRING_LIT) {
                    advance();
                    leaf(NodeKind::Literal, T::TOK_STRING_LIT);
                } else {
                    break;
                }
            }
        });
        _open.push_back({self, opened});
        parseBody(self);
        _open.pop_back();
        const int closer = self == Construct::Type     ? T::TOK_ENDTYPE_KW
                           : self == Construct::Struct ? K_ENDSTRUCT
                                                       : K_ENDINTERFACE;
        close(self, opened, closer);
        closeNode(m, NodeKind::TypeDecl, first, keyword, flags);
    }

    void parseEnum() {
        Depth depth(*this);
        const int m = openNode();
        const int first = tokFirst();
        const int opened = pos();
        step();
        uint16_t flags = 0;
        header([&] {
            parseName();
            parseDeclType(false);
            if (accept(K_FLAGS)) flags |= flag::kFlags;
            if (at(T::TOK_OPENCURL)) parseMetadata();
        });
        const int bm = openNode();
        const int bfirst = blockFirst();
        for (;;) {
            if (markerDue()) flushMarkers(pos());
            if (accept(T::TOK_NEWLINE) || accept(T::TOK_SEMICOLON) || accept(T::TOK_COMMA))
                continue;
            if (atEof() || at(K_ENDENUM) || (IsCloser(kind()) && takenByOpen(kind()))) break;
            const int em = mark();
            const int efirst = tokFirst();
            header([&] {
                parseName();
                if (accept(T::TOK_EQUALS)) parseExpr();
                emit(em, NodeKind::EnumMember, efirst);
            });
            if (pos() == efirst) ++_at;
        }
        closeNode(bm, NodeKind::Block, bfirst);
        close(Construct::Enum, opened, K_ENDENUM);
        closeNode(m, NodeKind::EnumDecl, first, 0, flags);
    }

    void parseExtern() {
        Depth depth(*this);
        const int m = openNode();
        const int first = tokFirst();
        const int opened = pos();
        step();
        if (at(T::TOK_STRING_LIT)) leaf(NodeKind::Literal, T::TOK_STRING_LIT);
        _open.push_back({Construct::Extern, opened});
        ++_externs;
        parseBody(Construct::Extern);
        --_externs;
        _open.pop_back();
        close(Construct::Extern, opened, T::TOK_ENDEXTERN_KW);
        closeNode(m, NodeKind::Extern, first);
    }

    // ---- compound statements -------------------------------------------------------------------

    void parseIf() {
        Depth depth(*this);
        const int m = openNode();
        const int first = tokFirst();
        const int opened = pos();
        step();
        header([&] {
            parseExpr();
            accept(T::TOK_THEN_KW);
        });
        if (!at(T::TOK_NEWLINE) && !atEof()) {
            parseSingleLineIf();
            closeTaken(m, NodeKind::If, first, 0, flag::kSingleLine);
            return;
        }
        _open.push_back({Construct::If, opened});
        parseBody(Construct::If);
        bool hadElse = false;
        for (;;) {
            if (at(T::TOK_ELSEIF_KW) || (at(T::TOK_ELSE_KW) && kind(1) == T::TOK_IF_KW)) {
                const int em = openNode();
                const int efirst = tokFirst();
                if (hadElse)
                    report(pos(), describe() + " after the Else of the If at line " +
                                      std::to_string(lineOf(opened)));
                if (at(T::TOK_ELSE_KW)) advance();
                advance();
                header([&] {
                    parseExpr();
                    accept(T::TOK_THEN_KW);
                });
                parseBody(Construct::If);
                closeNode(em, NodeKind::ElseIf, efirst);
                continue;
            }
            if (at(T::TOK_ELSE_KW)) {
                const int em = openNode();
                const int efirst = tokFirst();
                if (hadElse)
                    report(pos(), "Else after the Else of the If at line " +
                                      std::to_string(lineOf(opened)));
                hadElse = true;
                advance();
                parseBody(Construct::If);
                closeNode(em, NodeKind::Else, efirst);
                continue;
            }
            break;
        }
        _open.pop_back();
        close(Construct::If, opened, T::TOK_ENDIF_KW);
        closeTaken(m, NodeKind::If, first);
    }

    // The statements after the condition, to the end of the line, with their Else on it.
    void parseSingleLineIf() {
        _open.push_back({Construct::If, pos()});
        parseBody(Construct::If, true);
        for (;;) {
            if (at(T::TOK_ELSEIF_KW) || (at(T::TOK_ELSE_KW) && kind(1) == T::TOK_IF_KW)) {
                const int em = openNode();
                const int efirst = tokFirst();
                if (at(T::TOK_ELSE_KW)) advance();
                advance();
                header([&] {
                    parseExpr();
                    accept(T::TOK_THEN_KW);
                });
                parseBody(Construct::If, true);
                closeNode(em, NodeKind::ElseIf, efirst);
                continue;
            }
            if (at(T::TOK_ELSE_KW)) {
                const int em = openNode();
                const int efirst = tokFirst();
                advance();
                parseBody(Construct::If, true);
                closeNode(em, NodeKind::Else, efirst);
                continue;
            }
            break;
        }
        _open.pop_back();
        // `If a Then b EndIf` on one line.
        accept(T::TOK_ENDIF_KW);
    }

    void parseFor() {
        Depth depth(*this);
        const int m = openNode();
        const int first = tokFirst();
        const int opened = pos();
        step();
        uint16_t flags = 0;
        int op = 0;
        header([&] {
            if (accept(T::TOK_LOCAL_KW)) {
                flags |= flag::kForLocal;
                const int vm = openNode();
                const int vfirst = tokFirst();
                parseName();
                parseDeclType(false);
                closeNode(vm, NodeKind::Variable, vfirst);
            } else {
                parsePostfix(false);
            }
            expect(T::TOK_EQUALS, "=");
            if (accept(T::TOK_EACHIN_KW)) {
                op = T::TOK_EACHIN_KW;
                parseExpr();
            } else {
                parseExpr();
                if (at(T::TOK_TO_KW) || at(T::TOK_UNTIL_KW)) {
                    op = kind();
                    advance();
                    parseExpr();
                } else {
                    fail("Expected To, Until or EachIn, found " + describe());
                }
                if (at(K_STEP)) {
                    const int sm = openNode();
                    const int sfirst = tokFirst();
                    advance();
                    parseExpr();
                    closeNode(sm, NodeKind::Step, sfirst);
                }
            }
        });
        _open.push_back({Construct::For, opened});
        parseBody(Construct::For);
        _open.pop_back();
        close(Construct::For, opened, T::TOK_NEXT_KW);
        closeNode(m, NodeKind::For, first, op, flags);
    }

    void parseWhile() {
        Depth depth(*this);
        const int m = openNode();
        const int first = tokFirst();
        const int opened = pos();
        step();
        header([&] { parseExpr(); });
        _open.push_back({Construct::While, opened});
        parseBody(Construct::While);
        _open.pop_back();
        close(Construct::While, opened, {T::TOK_WEND_KW, T::TOK_ENDWHILE_KW});
        closeNode(m, NodeKind::While, first);
    }

    void parseRepeat() {
        Depth depth(*this);
        const int m = openNode();
        const int first = tokFirst();
        const int opened = pos();
        step();
        _open.push_back({Construct::Repeat, opened});
        parseBody(Construct::Repeat);
        _open.pop_back();
        int op = 0;
        if (at(T::TOK_UNTIL_KW)) {
            op = T::TOK_UNTIL_KW;
            advance();
            header([&] { parseExpr(); });
        } else if (at(T::TOK_FOREVER_KW)) {
            op = T::TOK_FOREVER_KW;
            advance();
        } else {
            close(Construct::Repeat, opened, {});
        }
        closeNode(m, NodeKind::Repeat, first, op);
    }

    void parseSelect() {
        Depth depth(*this);
        const int m = openNode();
        const int first = tokFirst();
        const int opened = pos();
        step();
        header([&] { parseExpr(); });
        _open.push_back({Construct::Select, opened});
        for (;;) {
            if (markerDue()) flushMarkers(pos());
            if (accept(T::TOK_NEWLINE) || accept(T::TOK_SEMICOLON)) continue;
            if (at(T::TOK_CASE_KW)) {
                const int cm = openNode();
                const int cfirst = tokFirst();
                advance();
                header([&] {
                    parseExpr();
                    while (accept(T::TOK_COMMA))
                        parseExpr();
                });
                parseBody(Construct::Select);
                closeNode(cm, NodeKind::Case, cfirst);
                continue;
            }
            if (at(T::TOK_DEFAULT_KW)) {
                const int dm = openNode();
                const int dfirst = tokFirst();
                advance();
                parseBody(Construct::Select);
                closeNode(dm, NodeKind::Default, dfirst);
                continue;
            }
            if (at(T::TOK_ENDSELECT_KW) || atEof() || (IsCloser(kind()) && takenByOpen(kind())))
                break;
            // Statements before the first Case.
            report(pos(), "Expected Case, Default or End Select in the Select at line " +
                              std::to_string(lineOf(opened)) + ", found " + describe());
            const int from = pos();
            ++_at;
            skipLine(from);
        }
        _open.pop_back();
        close(Construct::Select, opened, T::TOK_ENDSELECT_KW);
        closeNode(m, NodeKind::Select, first);
    }

    void parseTry() {
        Depth depth(*this);
        const int m = openNode();
        const int first = tokFirst();
        const int opened = pos();
        step();
        _open.push_back({Construct::Try, opened});
        parseBody(Construct::Try);
        for (;;) {
            if (at(T::TOK_CATCH_KW)) {
                const int cm = openNode();
                const int cfirst = tokFirst();
                advance();
                header([&] {
                    const int vm = openNode();
                    const int vfirst = tokFirst();
                    parseName();
                    parseDeclType(false);
                    closeNode(vm, NodeKind::Variable, vfirst);
                });
                parseBody(Construct::Try);
                closeNode(cm, NodeKind::Catch, cfirst);
                continue;
            }
            if (at(T::TOK_FINALLY_KW)) {
                const int fm = openNode();
                const int ffirst = tokFirst();
                advance();
                parseBody(Construct::Try);
                closeNode(fm, NodeKind::Finally, ffirst);
                continue;
            }
            break;
        }
        _open.pop_back();
        close(Construct::Try, opened, T::TOK_ENDTRY_KW);
        closeNode(m, NodeKind::Try, first);
    }

    // ---- expressions ---------------------------------------------------------------------------

    struct BinaryOp {
        int prec;  // 0: none
        Op op;
        int tokens;
    };

    // The operators of one token by kind; `=`, `<` and `>` may pair with the next token.
    struct BinaryEntry {
        uint8_t prec;
        Op op;
        bool pairs;
    };
    static constexpr std::array<BinaryEntry, 256> kBinaryOps = [] {
        std::array<BinaryEntry, 256> ops{};
        const auto set = [&ops](int k, int prec, Op op) {
            ops[size_t(k)] = {uint8_t(prec), op, false};
        };
        set(T::TOK_OR_KW, 1, Op::Or);
        set(T::TOK_AND_KW, 2, Op::And);
        set(T::TOK_EQUALS, 3, Op::Eq);
        set(T::TOK_LESSTHAN, 3, Op::Lt);
        set(T::TOK_GREATERTHAN, 3, Op::Gt);
        for (int k : {T::TOK_EQUALS, T::TOK_LESSTHAN, T::TOK_GREATERTHAN})
            ops[size_t(k)].pairs = true;
        set(T::TOK_PIPE, 4, Op::BitOr);
        set(T::TOK_AMPERSAND, 5, Op::BitAnd);
        set(T::TOK_TILDE, 5, Op::BitXor);
        set(T::TOK_PLUS, 6, Op::Add);
        set(T::TOK_MINUS, 6, Op::Sub);
        set(T::TOK_ASTERISK, 7, Op::Mul);
        set(T::TOK_SLASH, 7, Op::Div);
        set(T::TOK_MOD_KW, 7, Op::Mod);
        set(T::TOK_SHL_KW, 7, Op::Shl);
        set(T::TOK_SHR_KW, 7, Op::Shr);
        set(T::TOK_SAR_KW, 7, Op::Sar);
        set(T::TOK_CARET, 8, Op::Pow);
        return ops;
    }();

    [[gnu::always_inline]] BinaryOp binaryOp(int ahead = 0) const {
        const BinaryEntry& e = kBinaryOps[size_t(kind(ahead))];
        if (e.pairs) [[unlikely]]
            return pairedOp(ahead);
        return {e.prec, e.op, 1};
    }
    // A comparison, of one token or two (`<>`, `<=`, `=<`, `>=`, `=>`).
    BinaryOp pairedOp(int ahead) const {
        switch (kind(ahead)) {
            case T::TOK_EQUALS:
                if (kind(ahead + 1) == T::TOK_LESSTHAN) return {3, Op::Le, 2};
                if (kind(ahead + 1) == T::TOK_GREATERTHAN) return {3, Op::Ge, 2};
                return {3, Op::Eq, 1};
            case T::TOK_LESSTHAN:
                if (kind(ahead + 1) == T::TOK_GREATERTHAN) return {3, Op::Ne, 2};
                if (kind(ahead + 1) == T::TOK_EQUALS) return {3, Op::Le, 2};
                return {3, Op::Lt, 1};
            default:
                if (kind(ahead + 1) == T::TOK_EQUALS) return {3, Op::Ge, 2};
                return {3, Op::Gt, 1};
        }
    }

    // Precedence climbing over the compiler's levels; every level is left-associative.
    // `allowRange`: a whole expression may be a range `a..b` (not where `..` makes a slice).
    // An identifier or a literal that ends the expression (`f(a, 1)`) is its one node, as the
    // full climb would make it: tested inline, so that it costs no call.
    [[gnu::always_inline]] void parseExpr(int minPrec = 1, bool allowRange = true) {
        const int k = kind();
        if (kSimpleOperand[size_t(k)] && kEndsOperand[size_t(kind(1))] && _depth < kMaxNesting) {
            simpleOperand(k);
            return;
        }
        climb(minPrec, allowRange);
    }
    [[gnu::noinline]] void climb(int minPrec, bool allowRange) {
        Depth depth(*this);
        const int m = mark();
        const int first = tokFirst();
        const int k = kind();
        if (kSimpleOperand[size_t(k)] && kTakesNothing[size_t(kind(1))])
            simpleOperand(k);
        else if (kPrefixes[size_t(k)])
            parseUnary();
        else
            parsePostfix(false);
        BinaryOp b = binaryOp();
        for (int made = 0;; ++made) {
            // minPrec is at least 1: no operator (0) ends the climb too.
            if (b.prec < minPrec) {
                if (at(T::TOK_DOUBLEDOT) && minPrec == 1 && allowRange) {
                    step();
                    uint16_t flags = flag::kSliceFrom;
                    if (startsRangeEnd()) {
                        parseExpr(1, false);
                        flags |= flag::kSliceTo;
                    }
                    emit(m, NodeKind::Range, first, 0, flags, made);
                }
                if (made >= kChainBeforeGap) closeGap(m);
                return;
            }
            for (int i = 0; i < b.tokens; ++i)
                step();
            // An identifier or a literal that no operator binding tighter follows is the right
            // operand by itself, as the climb one level up would make it.
            const int rk = kind();
            if (kSimpleOperand[size_t(rk)] && kTakesNothing[size_t(kind(1))] &&
                _depth < kMaxNesting) {
                const BinaryOp next = binaryOp(1);
                if (next.prec <= b.prec) {
                    simpleOperand(rk);
                    emitTaken(m, NodeKind::Binary, first, int(b.op), 0, made);
                    b = next;
                    continue;
                }
            }
            // The slot goes in front of the left operand before the right one is read, so that
            // only the left one moves.
            const int slot = slotBefore(m, made);
            parseExpr(b.prec + 1);
            closeTaken(slot, NodeKind::Binary, first, int(b.op));
            b = binaryOp();
        }
    }

    // An identifier or a literal that no suffix, member, call, index or generic argument
    // follows: its one node, as parseUnary would make it.
    [[gnu::always_inline]] void simpleOperand(int k) {
        if (k == T::TOK_ID)
            leaf(NodeKind::Ident);
        else
            leaf(NodeKind::Literal, k);
    }

    // The tokens parseUnary reads as a prefix operator (or, for Abs and Sgn, may).
    static constexpr std::array<bool, 256> kPrefixes = [] {
        std::array<bool, 256> prefixes{};
        for (int k : {T::TOK_MINUS, T::TOK_PLUS, T::TOK_TILDE, T::TOK_NOT_KW, T::TOK_CARET,
                      int(K_ABS), int(K_SGN)})
            prefixes[size_t(k)] = true;
        return prefixes;
    }();

    void parseUnary() {
        Op op = Op::None;
        switch (kind()) {
            case T::TOK_MINUS:
                op = Op::Negate;
                break;
            case T::TOK_PLUS:
                op = Op::Plus;
                break;
            case T::TOK_TILDE:
                op = Op::BitNot;
                break;
            case T::TOK_NOT_KW:
                op = Op::Not;
                break;
            case T::TOK_CARET:
                op = Op::FromEnd;
                break;
            case K_ABS:
            case K_SGN: {
                // Abs and Sgn are operators: `Abs f`, `Sgn (a - b)`.
                const int next = kind(1);
                if (!startsExpression(next) ||
                    (binaryOp(1).prec != 0 && next != T::TOK_MINUS && next != T::TOK_PLUS &&
                     next != T::TOK_TILDE) ||
                    next == T::TOK_DOT || next == T::TOK_OPENBRACKET)
                    return parsePostfix(false);
                op = kind() == K_ABS ? Op::Abs : Op::Sgn;
                break;
            }
            default:
                return parsePostfix(false);
        }
        Depth depth(*this);
        const int m = openNode();
        const int first = tokFirst();
        step();
        parseUnary();
        closeTaken(m, NodeKind::Unary, first, int(op));
    }

    // Whether an expression that ends a range follows `..` (`1..4`, not `(..)` or `[1..]`).
    bool startsRangeEnd() const {
        return (startsExpression(kind()) && binaryOp().prec == 0) || at(T::TOK_MINUS) ||
               at(T::TOK_PLUS) || at(T::TOK_TILDE) || at(T::TOK_CARET);
    }

    static bool startsExpression(int k) {
        switch (k) {
            case T::TOK_EOF:
            case T::TOK_NEWLINE:
            case T::TOK_SEMICOLON:
            case T::TOK_CLOSEPAREN:
            case T::TOK_CLOSEBRACKET:
            case T::TOK_COMMA:
            case T::TOK_EQUALS:
            case T::TOK_THEN_KW:
            case T::TOK_ELSE_KW:
            case T::TOK_CLOSECURL:
                return false;
            default:
                return true;
        }
    }

    [[gnu::always_inline]] void parseSuffixType() {
        // `x%`, `5!`, `x:Int`, after a literal or an identifier.
        const int k = kind();
        if (!kTypeStarts[size_t(k)] && k != T::TOK_OPENBRACKET) return;
        const bool sigil = k == T::TOK_PERCENT || k == T::TOK_HASH || k == T::TOK_BANG ||
                           k == T::TOK_DOLLAR || k == T::TOK_AT || k == T::TOK_DOUBLEAT;
        const bool colon =
            k == T::TOK_COLON && (IsPrimitiveKeyword(kind(1)) || IsWordKind(kind(1)));
        if (!sigil && !colon && !atArrayDef()) return;
        parseDeclType(false);
    }

    // `.name` after an operand, with its generic arguments and type suffix.
    [[gnu::always_inline]] void memberName() {
        step();
        parseName();
        if (atGenericArguments()) {
            const int tm = openNode();
            const int tfirst = tokFirst();
            parseTypeArguments();
            closeNode(tm, NodeKind::TypeRef, tfirst);
        }
        parseSuffixType();
    }

    void parsePostfix(bool stmt) {
        const int m = mark();
        const int first = tokFirst();
        int made = 0;
        if (at(T::TOK_ID) && kind(1) == T::TOK_OPENPAREN) {
            // `name(`: the Call's slot comes before the name, which is its one node.
            const int slot = openNode();
            leaf(NodeKind::Ident);
            parseCallArgs(stmt);
            closeTaken(slot, NodeKind::Call, first, 0, _lastCallNoBrackets ? flag::kNoBrackets : 0);
            made = 1;
        } else if (at(T::TOK_ID) && kind(1) == T::TOK_DOT) {
            // `name.`: the same for the Member.
            const int slot = openNode();
            leaf(NodeKind::Ident);
            memberName();
            closeTaken(slot, NodeKind::Member, first);
            made = 1;
        } else {
            parsePrimary(stmt);
        }
        for (;; ++made) {
            const int k = kind();
            if (k == T::TOK_DOT) {
                const int slot = slotBefore(m, made);
                memberName();
                closeTaken(slot, NodeKind::Member, first);
            } else if (k == T::TOK_OPENPAREN) {
                // The callee moves for the Call's slot, not the arguments.
                const int slot = slotBefore(m, made);
                parseCallArgs(stmt);
                closeTaken(slot, NodeKind::Call, first, 0,
                           _lastCallNoBrackets ? flag::kNoBrackets : 0);
            } else if (k == T::TOK_OPENBRACKET) {
                parseIndex(m, first, made);
            } else {
                if (made >= kChainBeforeGap) closeGap(m);
                return;
            }
        }
    }

    bool _lastCallNoBrackets = false;

    // `(` args `)`; in a statement, brackets that only open the first argument (`Print (a)*2`)
    // are that argument's, as the compiler decides.
    void parseCallArgs(bool stmt) {
        const int open = pos();
        bool eat = true;
        if (stmt) {
            eat = false;
            int depth = 0;
            for (size_t i = size_t(pos()); i < _sig.size(); ++i) {
                const int k = _sig[i].kind;
                if (k == T::TOK_EOF || k == T::TOK_ELSE_KW) break;
                if (k == T::TOK_OPENPAREN || k == T::TOK_OPENBRACKET)
                    ++depth;
                else if (k == T::TOK_CLOSEPAREN || k == T::TOK_CLOSEBRACKET) {
                    if (--depth == 0) {
                        const int next = _sig[std::min(i + 1, _sig.size() - 1)].kind;
                        eat = next == T::TOK_DOT || next == T::TOK_OPENPAREN ||
                              next == T::TOK_OPENBRACKET || next == T::TOK_EOF ||
                              next == T::TOK_SEMICOLON || next == T::TOK_NEWLINE ||
                              next == T::TOK_ELSE_KW;
                        break;
                    }
                } else if (k == T::TOK_COMMA && depth == 1) {
                    eat = true;
                    break;
                }
            }
        }
        _lastCallNoBrackets = !eat;
        if (!eat) {
            // The arguments run to the end of the statement, the first starting with `(`.
            for (;;) {
                if (at(T::TOK_COMMA))
                    emptyArg();
                else
                    parseExpr();
                if (!accept(T::TOK_COMMA)) break;
            }
            _lastCallNoBrackets = true;
            return;
        }
        step();
        if (accept(T::TOK_CLOSEPAREN)) {
            _lastCallNoBrackets = false;
            return;
        }
        for (;;) {
            if (at(T::TOK_COMMA) || at(T::TOK_CLOSEPAREN))
                emptyArg();
            else
                parseExpr();
            if (accept(T::TOK_COMMA)) continue;
            if (accept(T::TOK_CLOSEPAREN)) break;
            fail(unclosed(")", "(", open));
        }
        _lastCallNoBrackets = false;
    }

    void parseIndex(int m, int first, int made) {
        const int open = pos();
        step();
        uint16_t flags = 0;
        if (accept(T::TOK_DOUBLEDOT)) {
            if (!at(T::TOK_CLOSEBRACKET)) {
                parseExpr(1, false);
                flags |= flag::kSliceTo;
            }
            if (!accept(T::TOK_CLOSEBRACKET)) fail(unclosed("]", "[", open));
            emitTaken(m, NodeKind::Slice, first, 0, flags, made);
            return;
        }
        if (at(T::TOK_CLOSEBRACKET)) {
            advance();
            emitTaken(m, NodeKind::Index, first, 0, 0, made);
            return;
        }
        parseExpr(1, false);
        if (accept(T::TOK_DOUBLEDOT)) {
            flags |= flag::kSliceFrom;
            if (!at(T::TOK_CLOSEBRACKET)) {
                parseExpr(1, false);
                flags |= flag::kSliceTo;
            }
            if (!accept(T::TOK_CLOSEBRACKET)) fail(unclosed("]", "[", open));
            emitTaken(m, NodeKind::Slice, first, 0, flags, made);
            return;
        }
        while (accept(T::TOK_COMMA))
            parseExpr(1, false);
        if (!accept(T::TOK_CLOSEBRACKET)) fail(unclosed("]", "[", open));
        emitTaken(m, NodeKind::Index, first, 0, 0, made);
    }

    // Whether `<` at the current token opens generic arguments that a `>` closes: the
    // compiler tries the same and reads a comparison when it fails.
    bool atGenericArguments() const {
        if (!at(T::TOK_LESSTHAN)) return false;
        if (!IsPrimitiveKeyword(kind(1)) && kind(1) != T::TOK_ID) return false;
        int depth = 0;
        for (int i = 0; i < int(kLookAhead); ++i) {
            const int k = kind(i);
            if (k == T::TOK_LESSTHAN)
                ++depth;
            else if (k == T::TOK_GREATERTHAN) {
                if (--depth == 0) return true;
            } else if (!(IsPrimitiveKeyword(k) || k == T::TOK_ID || k == T::TOK_DOT ||
                         k == T::TOK_COMMA || k == T::TOK_PTR_KW || k == T::TOK_OPENBRACKET ||
                         k == T::TOK_CLOSEBRACKET || k == T::TOK_OPENPAREN ||
                         k == T::TOK_CLOSEPAREN || k == T::TOK_COLON))
                return false;
        }
        return false;
    }

    void parsePrimary(bool stmt) {
        const int m = mark();
        const int first = tokFirst();
        const int k = kind();
        switch (k) {
            case T::TOK_OPENPAREN: {
                openNode();
                const int open = pos();
                step();
                parseExpr();
                if (!accept(T::TOK_CLOSEPAREN)) fail(unclosed(")", "(", open));
                closeTaken(m, NodeKind::Paren, first);
                return;
            }
            case T::TOK_OPENBRACKET: {
                openNode();
                const int open = pos();
                step();
                while (!at(T::TOK_CLOSEBRACKET)) {
                    parseExpr();
                    if (!accept(T::TOK_COMMA) && !at(T::TOK_CLOSEBRACKET))
                        fail(unclosed("]", "[", open));
                }
                step();
                closeTaken(m, NodeKind::ArrayLit, first);
                return;
            }
            case T::TOK_DOT:
                openNode();
                step();
                parseName();
                parseSuffixType();
                closeNode(m, NodeKind::Member, first, 0, flag::kLeadingDot);
                return;
            case T::TOK_NEW_KW:
                return parseNew(m, first);
            case T::TOK_DOUBLEDOT: {
                // A range without its start: `..^2`, `(..)`.
                openNode();
                step();
                uint16_t flags = 0;
                if (startsRangeEnd()) {
                    parseExpr(1, false);
                    flags |= flag::kSliceTo;
                }
                closeNode(m, NodeKind::Range, first, 0, flags);
                return;
            }
            case T::TOK_NULL_KW:
            case T::TOK_TRUE_KW:
            case T::TOK_FALSE_KW:
            case T::TOK_PI_KW:
                openNode();
                step();
                parseSuffixType();
                closeTaken(m, NodeKind::Literal, first, k);
                return;
            case T::TOK_NUMBER_LIT:
            case T::TOK_HEX_LIT:
            case T::TOK_BIN_LIT:
            case T::TOK_STRING_LIT:
                openNode();
                step();
                if (k != T::TOK_STRING_LIT) parseSuffixType();
                closeTaken(m, NodeKind::Literal, first, k);
                return;
            case T::TOK_SELF_KW:
                leaf(NodeKind::Self);
                return;
            case T::TOK_SUPER_KW:
                leaf(NodeKind::Super);
                return;
            case T::TOK_VARPTR_KW:
                openNode();
                step();
                parseExpr();
                closeNode(m, NodeKind::VarPtr, first);
                return;
            case K_SIZEOF:
                return parseIntrinsic(m, first, Op::SizeOf);
            case K_LEN:
                return parseIntrinsic(m, first, Op::Len);
            case K_ASC:
                return parseIntrinsic(m, first, Op::Asc);
            case K_CHR:
                return parseIntrinsic(m, first, Op::Chr);
            case K_STACKALLOC:
                return parseIntrinsic(m, first, Op::StackAlloc);
            case K_FIELDOFFSET:
                return parseIntrinsic(m, first, Op::FieldOffset);
            case T::TOK_FUNCTION_KW:
                return parseFunctionLiteral(m, first);
            default:
                break;
        }
        if (IsPrimitiveKeyword(k) && !(k == T::TOK_STRING_KW && kind(1) == T::TOK_DOT))
            return parseCast(m, first);
        if (kNameStarts[size_t(k)]) {
            openNode();
            step();
            if (at(T::TOK_LESSTHAN) && atGenericArguments()) {
                const int tm = openNode();
                parseTypeArguments();
                closeNode(tm, NodeKind::TypeRef, first);
                closeNode(m, NodeKind::TypeExpr, first);
                return;
            }
            parseSuffixType();
            closeTaken(m, NodeKind::Ident, first);
            (void)stmt;
            return;
        }
        fail("Expected an expression, found " + describe());
    }

    void parseIntrinsic(int m, int first, Op op) {
        // Len, Asc and Chr are names too: an intrinsic only when an operand follows.
        const int next = kind(1);
        const bool operand = next == T::TOK_OPENPAREN || next == T::TOK_ID ||
                             next == T::TOK_STRING_LIT || next == T::TOK_NUMBER_LIT ||
                             next == T::TOK_SELF_KW || next == T::TOK_COLON ||
                             IsPrimitiveKeyword(next);
        openNode();
        if (!operand) {
            step();
            parseSuffixType();
            closeNode(m, NodeKind::Ident, first);
            return;
        }
        step();
        parseSuffixType();
        if (op == Op::FieldOffset) {
            const bool bracket = accept(T::TOK_OPENPAREN);
            parseExpr();
            expect(T::TOK_COMMA, ",");
            parseExpr();
            if (bracket) expect(T::TOK_CLOSEPAREN, ")");
        } else if (at(T::TOK_OPENPAREN)) {
            // Brackets hold the operand; without them it is the whole expression that follows.
            const int open = pos();
            step();
            parseExpr();
            if (!accept(T::TOK_CLOSEPAREN)) fail(unclosed(")", "(", open));
        } else {
            parseExpr();
        }
        closeNode(m, NodeKind::Intrinsic, first, int(op));
    }

    // `Int(x)`, `Byte Ptr(p)`, `Byte Ptr Varptr x`, `Int x`.
    void parseCast(int m, int first) {
        openNode();
        const int tm = openNode();
        step();
        parseTypeSuffixes(false, false);
        closeNode(tm, NodeKind::TypeRef, first);
        if (at(T::TOK_OPENPAREN)) {
            const int open = pos();
            step();
            parseExpr();
            if (!accept(T::TOK_CLOSEPAREN)) fail(unclosed(")", "(", open));
            closeNode(m, NodeKind::Cast, first, 0, flag::kBracketed);
            return;
        }
        if (!startsExpression(kind()) ||
            (binaryOp().prec != 0 && !at(T::TOK_MINUS) && !at(T::TOK_PLUS) && !at(T::TOK_TILDE))) {
            // A type as a value (`Int` given to a function that takes a type name).
            closeNode(m, NodeKind::TypeExpr, first);
            return;
        }
        parseExpr();
        closeNode(m, NodeKind::Cast, first);
    }

    void parseNew(int m, int first) {
        openNode();
        step();
        uint16_t flags = 0;
        if (!at(T::TOK_OPENPAREN)) {
            Depth depth(*this);
            const int tm = openNode();
            const int tfirst = tokFirst();
            parseBaseType();
            parseTypeSuffixes(false, false);
            if (at(T::TOK_OPENBRACKET)) {
                flags |= flag::kNewArray;
                parseArrayDims();
                while (atArrayDef()) {
                    while (!at(T::TOK_CLOSEBRACKET))
                        advance();
                    advance();
                }
            }
            closeNode(tm, NodeKind::TypeRef, tfirst);
        }
        if (!(flags & flag::kNewArray) && at(T::TOK_OPENPAREN)) {
            const int open = pos();
            step();
            while (!at(T::TOK_CLOSEPAREN)) {
                if (at(T::TOK_COMMA))
                    emptyArg();
                else
                    parseExpr();
                if (!accept(T::TOK_COMMA) && !at(T::TOK_CLOSEPAREN)) fail(unclosed(")", "(", open));
            }
            step();
        }
        closeNode(m, NodeKind::New, first, 0, flags);
    }

    void parseFunctionLiteral(int m, int first) {
        Depth depth(*this);
        openNode();
        const int opened = pos();
        step();
        if (IsWordKind(kind()) && !at(T::TOK_OPENPAREN)) parseName();
        parseDeclType(false);
        if (!at(T::TOK_OPENPAREN))
            fail("Expected ( to open the parameters of the Function, found " + describe());
        parseParameters();
        _open.push_back({Construct::Function, opened});
        parseBody(Construct::Function);
        _open.pop_back();
        close(Construct::Function, opened, T::TOK_ENDFUNCTION_KW);
        closeNode(m, NodeKind::FunctionLit, first);
    }

    static constexpr size_t kMaxErrors = 50;
    // Trees up to this many nodes are laid out by copying, larger ones in place.

    const TLexer& _lx;
    // The lexer's scanner when it serves the tokens (not tokens filled in by hand).
    const Scanner* _scanner = _lx._tokens.empty() ? _lx._lexer.get() : nullptr;
    const Target* _target;
    TokBuffer& _sig = ThreadTokBuffer();
    // The significant tokens once read.
    const Tok* _toks = nullptr;
    std::vector<Marker> _markers;
    size_t _nextMarker = 0;
    const Tok* _markerAt = nullptr;  // where the next marker stands
    NodeBuffer _nodes;
    std::vector<Open> _open;
    int _externs = 0;  // the Extern blocks among them
    std::vector<SyntaxError> _errors;
    // The current token.
    const Tok* _at = nullptr;
    // The last token read, or taken in by a marker; it only grows.
    int _lastTok = -1;
    int _depth = 0;
    bool _tooDeep = false;
};

}  // namespace

SyntaxTree Parse(const TLexer& lexer) {
    SyntaxTree tree = Parser(lexer).run();
    if (tree.errors().empty() || tree.conditionals().empty()) return tree;
    // Regions that cut through blocks (`?Win32` opening one header, `?Not Win32` another) read
    // as one program only for a target: the first target that reads without an error wins, or
    // else the reading with the fewest errors.
    for (const Target& target : kTargets) {
        SyntaxTree candidate = Parser(lexer, &target).run();
        if (candidate.errors().size() < tree.errors().size()) tree = std::move(candidate);
        if (tree.errors().empty()) break;
    }
    return tree;
}

}  // namespace syntax
