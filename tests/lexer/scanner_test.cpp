// What the scanner makes of BlitzMax text: token kinds, texts and positions, the compound joins,
// Rem blocks, literals and the four error messages.
#include "lexer/scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "lex_test_support.h"

namespace {

std::string tokenText(const ScanToken& record) {
    return TToken::TextOf(record.kind, record.from, record.to);
}

using T = TToken;
using lextest::Lex;

struct Case {
    std::string source;
    std::string tokens;  // as lextest::Render shows them
};

void ExpectTokens(const Case* begin, const Case* end, bool withPositions = false) {
    for (const Case* c = begin; c != end; ++c) {
        const auto lexed = Lex(c->source, withPositions);
        EXPECT_TRUE(lexed.ok) << "source: " << c->source << "\nerror: " << lexed.error;
        EXPECT_EQ(lexed.tokens, c->tokens) << "source: " << c->source;
    }
}
#define EXPECT_CASES(cases, ...) ExpectTokens(std::begin(cases), std::end(cases), ##__VA_ARGS__)

// The keyword spelling of a kind: its display name in lower case without the blank.
std::string Spelling(TokenKind kind) {
    std::string spelling;
    for (char c : T::KindName(kind))
        if (c != ' ') spelling += char(std::tolower(static_cast<unsigned char>(c)));
    return spelling;
}

std::vector<TokenKind> KeywordKinds() {
    std::vector<TokenKind> kinds;
    for (int k = KindIndex(TokenKind::EndKw); k <= KindIndex(TokenKind::ImplementsKw); ++k)
        kinds.push_back(TokenKind(k));
    for (int k = KindIndex(TokenKind::TrueKw); k <= KindIndex(TokenKind::EndTryKw); ++k)
        kinds.push_back(TokenKind(k));
    return kinds;
}

std::string SingleToken(TokenKind kind, const std::string& text) {
    return lextest::ShortKind(kind) + "\"" + text + "\" EOF";
}

TEST(ScannerKeywords, EverySpellingInAnyCaseIsItsKind) {
    ASSERT_EQ(KeywordKinds().size(), 79u);
    for (TokenKind kind : KeywordKinds()) {
        const std::string lower = Spelling(kind);
        std::string upper, mixed;
        for (size_t i = 0; i < lower.size(); ++i) {
            upper += char(std::toupper(static_cast<unsigned char>(lower[i])));
            mixed += i % 2 ? upper.back() : lower[i];
        }
        for (const std::string& word : {lower, upper, mixed})
            EXPECT_EQ(Lex(word).tokens, SingleToken(kind, word));
    }
}

TEST(ScannerKeywords, OnlyWholeWordsAreKeywords) {
    for (TokenKind kind : KeywordKinds()) {
        const std::string word = Spelling(kind);
        for (const std::string& longer : {word + "x", "x" + word, word + "2", word + "_",
                                          "_" + word, word + "\xE9", "\xE9" + word})
            EXPECT_EQ(Lex(longer).tokens, SingleToken(TokenKind::Id, longer));
    }
    const Case cases[] = {
        {"Ender Types If2", "ID\"Ender\" ID\"Types\" ID\"If2\" EOF"},
        {"Identifier", "ID\"Identifier\" EOF"},
        {"ElseIf Else If", "ELSEIF_KW\"ElseIf\" ELSE_KW\"Else\" IF_KW\"If\" EOF"},
        {"NoDebug No Debug", "NODEBUG_KW\"NoDebug\" ID\"No\" ID\"Debug\" EOF"},
        {"EndIf ENDIF endif", "ENDIF_KW\"EndIf\" ENDIF_KW\"ENDIF\" ENDIF_KW\"endif\" EOF"},
    };
    EXPECT_CASES(cases);
}

// A keyword with any one byte changed, or with one byte left out, is the keyword it then spells,
// if any, and otherwise an identifier. The new byte is every letter in both cases or another byte
// a word may hold: a digit (not first, where it would begin a number), "_", a byte above 127.
TEST(ScannerKeywords, OneByteOffIsAnotherWordExactly) {
    std::map<std::string, TokenKind> byWord;
    for (TokenKind kind : KeywordKinds())
        byWord[Spelling(kind)] = kind;
    std::string replacements = "09_\xC1\xDA\xE1\xFA\x80";
    for (char c = 'a'; c <= 'z'; ++c)
        replacements += {c, char(c - 'a' + 'A')};
    const auto expect = [&](const std::string& word) {
        std::string lower;
        for (char c : word)
            lower += char(std::tolower(static_cast<unsigned char>(c)));
        const auto it = byWord.find(lower);
        const TokenKind kind = it == byWord.end() ? TokenKind::Id : it->second;
        EXPECT_EQ(Lex(word).tokens, SingleToken(kind, word));
    };
    for (const auto& [spelling, kind] : byWord) {
        for (size_t i = 0; i < spelling.size(); ++i) {
            for (char r : replacements) {
                if (i == 0 && r >= '0' && r <= '9') continue;
                std::string word = spelling;
                word[i] = r;
                expect(word);
            }
            expect(std::string(spelling).erase(i, 1));
        }
    }
}

// The tokens a scan marks for the parser, as (token index, soft word spelling or "number").
std::vector<std::pair<int, std::string>> MarksOf(const std::string& source) {
    const auto scanner = scanner_create(source.data(), source.data() + source.size());
    EXPECT_EQ(scanner->run(), 0) << source;
    std::vector<std::pair<int, std::string>> listed;
    for (const Scanner::Mark& w : scanner->marks())
        listed.emplace_back(w.index, w.word == Scanner::kNumberBeforeDot
                                         ? std::string("number")
                                         : std::string(Scanner::kSoftWords[w.word - 1]));
    return listed;
}

// Each soft word is listed in any case, after joined tokens and an End, and not inside a Rem
// block, as part of a longer word or with a byte left out.
TEST(ScannerSoftWords, EveryIdentifierThatIsOneIsListedAtItsToken) {
    for (std::string_view spelling : Scanner::kSoftWords) {
        const std::string lower(spelling);
        std::string upper, mixed;
        for (size_t i = 0; i < lower.size(); ++i) {
            upper += char(std::toupper(static_cast<unsigned char>(lower[i])));
            mixed += i % 2 ? upper.back() : lower[i];
        }
        // x UPPER :+ mixed End lower \n Rem comment EndRem lowerx lowe EOF
        const std::string source = "x " + upper + " :+ " + mixed + " End " + lower + "\nRem " +
                                   lower + "\nEndRem " + lower + "x " +
                                   lower.substr(0, lower.size() - 1);
        const std::vector<std::pair<int, std::string>> expected = {
            {1, lower}, {3, lower}, {5, lower}};
        EXPECT_EQ(MarksOf(source), expected) << source;
    }
    EXPECT_TRUE(MarksOf("Local Int Return_ Returns Rem").empty());
}

// A number that a `.` or a number follows is marked, whatever is between them on the line.
TEST(ScannerMarks, NumbersBeforeADotOrANumber) {
    const std::vector<std::pair<int, std::string>> none;
    const std::vector<std::pair<int, std::string>> first = {{0, "number"}};
    EXPECT_EQ(MarksOf("1..n"), first);    // 1. .n
    EXPECT_EQ(MarksOf("0..7"), first);    // 0. .7
    EXPECT_EQ(MarksOf("$ff .x"), first);  // $ff . x
    EXPECT_EQ(MarksOf("%101 2"), first);  // %101 2
    EXPECT_EQ(MarksOf("1.5 ..n"), none);  // 1.5 .. n
    EXPECT_EQ(MarksOf("1\n.5"), none);    // 1 \n .5
    EXPECT_EQ(MarksOf("a.b 1+.5"), none);
    const std::vector<std::pair<int, std::string>> both = {{1, "number"}, {3, "return"}};
    EXPECT_EQ(MarksOf("x 3 .5 Return"), both);
}

TEST(ScannerPunctuation, SingleCharacterTable) {
    const std::pair<char, TokenKind> singles[] = {
        {':', TokenKind::Colon},        {'?', TokenKind::Question},   {'!', TokenKind::Bang},
        {'#', TokenKind::Hash},         {'$', TokenKind::Dollar},     {'%', TokenKind::Percent},
        {'(', TokenKind::OpenParen},    {')', TokenKind::CloseParen}, {'[', TokenKind::OpenBracket},
        {']', TokenKind::CloseBracket}, {'{', TokenKind::OpenCurl},   {'}', TokenKind::CloseCurl},
        {'>', TokenKind::GreaterThan},  {'<', TokenKind::LessThan},   {'=', TokenKind::Equals},
        {'-', TokenKind::Minus},        {'+', TokenKind::Plus},       {'*', TokenKind::Asterisk},
        {'^', TokenKind::Caret},        {'~', TokenKind::Tilde},      {'`', TokenKind::Grave},
        {'\\', TokenKind::Backslash},   {'/', TokenKind::Slash},      {',', TokenKind::Comma},
        {';', TokenKind::Semicolon},    {'|', TokenKind::Pipe},       {'&', TokenKind::Ampersand},
        {'@', TokenKind::At},           {'.', TokenKind::Dot},
    };
    for (const auto& [c, kind] : singles)
        EXPECT_EQ(Lex(std::string(" ") + c + " ").tokens, SingleToken(kind, std::string(1, c)));
    const Case cases[] = {
        {"\n", "NEWLINE EOF"},
        {"@@@", "DOUBLEAT\"@@\" AT\"@\" EOF"},
        {"a.b", "ID\"a\" DOT\".\" ID\"b\" EOF"},
        {"..", "DOUBLEDOT\"..\" EOF"},
        {"...", "TRIPLEDOT\"...\" EOF"},
        {"....", "TRIPLEDOT\"...\" DOT\".\" EOF"},
        {".......", "TRIPLEDOT\"...\" TRIPLEDOT\"...\" DOT\".\" EOF"},
        {"....5", "TRIPLEDOT\"...\" NUMBER_LIT\".5\" EOF"},
        {"..5", "DOUBLEDOT\"..\" NUMBER_LIT\"5\" EOF"},
        // The line continuation is only a token: the line feed after it stays.
        {"a ..\nb", "ID\"a\" DOUBLEDOT\"..\" NEWLINE ID\"b\" EOF"},
    };
    EXPECT_CASES(cases);
}

TEST(ScannerPositions, LinesAndColumns) {
    const Case cases[] = {
        {"a  = 1\n", "ID\"a\"@1:1 EQUALS\"=\"@1:4 NUMBER_LIT\"1\"@1:6 NEWLINE@1:7 EOF@0:0"},
        {"\tx", "ID\"x\"@1:2 EOF@0:0"},  // a tab is one column
        {"a\t\t= 2", "ID\"a\"@1:1 EQUALS\"=\"@1:4 NUMBER_LIT\"2\"@1:6 EOF@0:0"},
        {"a\r\nb", "ID\"a\"@1:1 NEWLINE@1:3 ID\"b\"@2:1 EOF@0:0"},  // CR is a blank
        {"\n\n  x", "NEWLINE@1:1 NEWLINE@2:1 ID\"x\"@3:3 EOF@0:0"},
        {"' c\nx", "LINE_COMMENT\"' c\"@1:1 NEWLINE@1:4 ID\"x\"@2:1 EOF@0:0"},
        {"s=\"ab\"+1",
         "ID\"s\"@1:1 EQUALS\"=\"@1:2 STRING_LIT\"\"ab\"\"@1:3 PLUS\"+\"@1:7 "
         "NUMBER_LIT\"1\"@1:8 EOF@0:0"},
        {"", "EOF@0:0"},
        {" \t\r ", "EOF@0:0"},
    };
    EXPECT_CASES(cases, true);
}

TEST(ScannerPositions, EndOfFileTokenHasNoSpan) {
    const std::string source = "x";
    auto scanner = scanner_create(source.data(), source.data() + source.size());
    ASSERT_EQ(scanner_run(scanner.get()), 0);
    ScanToken eof{};
    ASSERT_EQ(scanner->getToken(1, eof), TokenKind::Eof);
    EXPECT_EQ(eof.from, nullptr);
    EXPECT_EQ(eof.to, nullptr);
    EXPECT_EQ(eof.line, 0);
    EXPECT_EQ(eof.column, 0);
}

// Each compound row: two parts, the joined kind, and how many blanks may separate them.
struct CompoundCase {
    const char* first;
    const char* second;
    TokenKind firstKind;
    TokenKind secondKind;
    TokenKind joined;
    int largestGap;
};
const CompoundCase kCompoundCases[] = {
    {"End", "Rem", TokenKind::EndKw, TokenKind::RemKw, TokenKind::EndRemKw, 1},
    {"End", "Method", TokenKind::EndKw, TokenKind::MethodKw, TokenKind::EndMethodKw, 1},
    {"End", "Function", TokenKind::EndKw, TokenKind::FunctionKw, TokenKind::EndFunctionKw, 1},
    {"End", "Type", TokenKind::EndKw, TokenKind::TypeKw, TokenKind::EndTypeKw, 1},
    {"End", "Extern", TokenKind::EndKw, TokenKind::ExternKw, TokenKind::EndExternKw, 1},
    {"End", "If", TokenKind::EndKw, TokenKind::IfKw, TokenKind::EndIfKw, 1},
    {"End", "Select", TokenKind::EndKw, TokenKind::SelectKw, TokenKind::EndSelectKw, 1},
    {"End", "While", TokenKind::EndKw, TokenKind::WhileKw, TokenKind::EndWhileKw, 1},
    {"End", "Try", TokenKind::EndKw, TokenKind::TryKw, TokenKind::EndTryKw, 1},
    {"End", "Protocol", TokenKind::EndKw, TokenKind::ProtocolKw, TokenKind::EndProtocolKw, 1},
    {":", "+", TokenKind::Colon, TokenKind::Plus, TokenKind::AssignAdd, 0},
    {":", "-", TokenKind::Colon, TokenKind::Minus, TokenKind::AssignSubtract, 0},
    {":", "/", TokenKind::Colon, TokenKind::Slash, TokenKind::AssignDivide, 0},
    {":", "*", TokenKind::Colon, TokenKind::Asterisk, TokenKind::AssignMultiply, 0},
    {":", "^", TokenKind::Colon, TokenKind::Caret, TokenKind::AssignPower, 0},
    {":", "shl", TokenKind::Colon, TokenKind::ShlKw, TokenKind::AssignShl, 0},
    {":", "Shr", TokenKind::Colon, TokenKind::ShrKw, TokenKind::AssignShr, 0},
    {":", "SAR", TokenKind::Colon, TokenKind::SarKw, TokenKind::AssignSar, 0},
    {":", "Mod", TokenKind::Colon, TokenKind::ModKw, TokenKind::AssignMod, 0},
    {":", "~", TokenKind::Colon, TokenKind::Tilde, TokenKind::AssignXor, 0},
    {":", "&", TokenKind::Colon, TokenKind::Ampersand, TokenKind::AssignAnd, 0},
    {":", "|", TokenKind::Colon, TokenKind::Pipe, TokenKind::AssignOr, 0},
    {":", "=", TokenKind::Colon, TokenKind::Equals, TokenKind::AssignAuto, 0},
    {"-", "-", TokenKind::Minus, TokenKind::Minus, TokenKind::DoubleMinus, 0},
    {"+", "+", TokenKind::Plus, TokenKind::Plus, TokenKind::DoublePlus, 0},
};

TEST(ScannerCompounds, EachRowJoinsWithinItsGap) {
    ASSERT_EQ(std::size(kCompoundCases), 25u);
    for (const CompoundCase& c : kCompoundCases) {
        const bool words = std::isalpha(static_cast<unsigned char>(c.first[0]));
        for (const std::string gap : {"", " ", "\t", "\r", "  ", " \t"}) {
            if (words && gap.empty()) continue;  // "EndIf" is one word, not a join
            const std::string joinedText = c.first + gap + c.second;
            // "Rem" opens a block; close it so that the block's tokens are known.
            const std::string tail = c.joined == TokenKind::EndRemKw ? "\nEnd Rem" : "";
            const auto lexed = Lex(joinedText + tail);
            std::string expected;
            if (int(gap.size()) <= c.largestGap) {
                expected = lextest::ShortKind(c.joined) + "\"" + joinedText + "\"";
            } else {
                const auto a = Lex(c.first), b = Lex(c.second);
                expected = a.tokens.substr(0, a.tokens.size() - 4) + " " +
                           b.tokens.substr(0, b.tokens.size() - 4);
            }
            if (c.joined == TokenKind::EndRemKw)
                expected += " BLOCK_COMMENT\"\" ENDREM_KW\"End Rem\"";
            EXPECT_EQ(lexed.tokens, expected + " EOF") << "gap: \"" << gap << "\"";
            EXPECT_EQ(lexed.tokens.starts_with(lextest::ShortKind(c.firstKind) + "\""),
                      int(gap.size()) > c.largestGap);
        }
    }
}

TEST(ScannerCompounds, JoinsAndNonJoins) {
    const Case cases[] = {
        {"x:+1", "ID\"x\" ASSIGN_ADD\":+\" NUMBER_LIT\"1\" EOF"},
        {"x :+ 1", "ID\"x\" ASSIGN_ADD\":+\" NUMBER_LIT\"1\" EOF"},
        {"x: +1", "ID\"x\" COLON\":\" PLUS\"+\" NUMBER_LIT\"1\" EOF"},
        {"a:shl 2", "ID\"a\" ASSIGN_SHL\":shl\" NUMBER_LIT\"2\" EOF"},
        {"End  Function", "END_KW\"End\" FUNCTION_KW\"Function\" EOF"},
        {"End Function", "ENDFUNCTION_KW\"End Function\" EOF"},
        {"End\tFunction", "ENDFUNCTION_KW\"End\tFunction\" EOF"},
        {"End\nFunction", "END_KW\"End\" NEWLINE FUNCTION_KW\"Function\" EOF"},
        {"End If", "ENDIF_KW\"End If\" EOF"},
        {"End  If", "END_KW\"End\" IF_KW\"If\" EOF"},
        {"END if", "ENDIF_KW\"END if\" EOF"},
        // Runs join from the left, re-examining the joined token.
        {"---", "DOUBLEMINUS\"--\" MINUS\"-\" EOF"},
        {"----", "DOUBLEMINUS\"--\" DOUBLEMINUS\"--\" EOF"},
        {"+++", "DOUBLEPLUS\"++\" PLUS\"+\" EOF"},
        {":++", "ASSIGN_ADD\":+\" PLUS\"+\" EOF"},
        {":--", "ASSIGN_SUBTRACT\":-\" MINUS\"-\" EOF"},
        {"::+", "COLON\":\" ASSIGN_ADD\":+\" EOF"},
        {"End End If", "END_KW\"End\" ENDIF_KW\"End If\" EOF"},
        {"End If If", "ENDIF_KW\"End If\" IF_KW\"If\" EOF"},
        {"End Method End Type", "ENDMETHOD_KW\"End Method\" ENDTYPE_KW\"End Type\" EOF"},
        {"End Else", "END_KW\"End\" ELSE_KW\"Else\" EOF"},
        {"End:If", "END_KW\"End\" COLON\":\" IF_KW\"If\" EOF"},
        {"a :shlx", "ID\"a\" COLON\":\" ID\"shlx\" EOF"},
        {":End", "COLON\":\" END_KW\"End\" EOF"},
    };
    EXPECT_CASES(cases);
}

// The join pass compacts in place. Check it against the plain description: examine position i,
// join the next token into it while a row applies (erasing it), then move on. The unjoined list
// comes from the same text scanned without joins.
std::vector<ScanToken> JoinByErasing(std::vector<ScanToken> tokens) {
    size_t i = 0;
    while (tokens[i].kind != TokenKind::Eof) {
        bool joined = false;
        for (const CompoundCase& c : kCompoundCases) {
            if (tokens[i].kind == c.firstKind && tokens[i + 1].kind == c.secondKind &&
                tokens[i + 1].from - tokens[i].to <= c.largestGap) {
                tokens[i].kind = c.joined;
                tokens[i].to = tokens[i + 1].to;
                tokens.erase(tokens.begin() + long(i) + 1);
                joined = true;
                break;
            }
        }
        if (!joined) ++i;
    }
    return tokens;
}

TEST(ScannerCompounds, OnePassEqualsJoiningByErasing) {
    const char* fragments[] = {"End",  "end", " ", " ",   "  ",  "\t",  "If",  "Function",
                               "Type", "Try", ":", ":",   "+",   "+",   "-",   "-",
                               "/",    "*",   "^", "shl", "Shr", "sar", "MOD", "~",
                               "&",    "|",   "=", "x",   "\n",  "1 "};
    std::mt19937 random(12345);
    std::uniform_int_distribution<size_t> pick(0, std::size(fragments) - 1);
    for (int round = 0; round < 300; ++round) {
        std::string source;
        for (int n = 0; n < 40; ++n)
            source += fragments[pick(random)];
        auto unjoined = scanner_create(source.data(), source.data() + source.size());
        ASSERT_EQ(unjoined->runUnjoined(), 0);
        std::vector<ScanToken> expected = unjoined->tokens();
        expected = JoinByErasing(expected);

        auto joined = scanner_create(source.data(), source.data() + source.size());
        ASSERT_EQ(scanner_run(joined.get()), 0);
        const auto actual = joined->tokens();
        ASSERT_EQ(actual.size(), expected.size()) << source;
        auto offset = [](const char* p, const std::string& buffer) {
            return p ? p - buffer.data() : -1;
        };
        for (size_t i = 0; i < actual.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "source: " << source << " token " << i);
            EXPECT_EQ(actual[i].kind, expected[i].kind);
            EXPECT_EQ(offset(actual[i].from, source), offset(expected[i].from, source));
            EXPECT_EQ(offset(actual[i].to, source), offset(expected[i].to, source));
            EXPECT_EQ(actual[i].line, expected[i].line);
            EXPECT_EQ(actual[i].column, expected[i].column);
        }
    }
}

TEST(ScannerRemBlocks, Blocks) {
    const Case cases[] = {
        {"Rem\nhello\nEnd Rem\nx",
         "REM_KW\"Rem\"@1:1 BLOCK_COMMENT\"hello\"@1:1 ENDREM_KW\"End Rem\"@3:1 NEWLINE@3:8 "
         "ID\"x\"@4:1 EOF@0:0"},
        // The closing line keeps its tokens after the closing word.
        {"rem\na\nb\nEndRem x",
         "REM_KW\"rem\"@1:1 BLOCK_COMMENT\"a\nb\"@1:1 ENDREM_KW\"EndRem\"@4:1 ID\"x\"@4:8 "
         "EOF@0:0"},
        {"x Rem y\n\t END REM z",
         "ID\"x\"@1:1 REM_KW\"Rem\"@1:3 BLOCK_COMMENT\"y\n\t\"@1:3 ENDREM_KW\"END REM\"@2:3 "
         "ID\"z\"@2:11 EOF@0:0"},
        // A body of fewer than two bytes gives an empty text.
        {"Rem\nEnd Rem",
         "REM_KW\"Rem\"@1:1 BLOCK_COMMENT\"\"@1:1 ENDREM_KW\"End Rem\"@2:1 EOF@0:0"},
        {"Rem\n\nEnd Rem",
         "REM_KW\"Rem\"@1:1 BLOCK_COMMENT\"\"@1:1 ENDREM_KW\"End Rem\"@3:1 EOF@0:0"},
        {"Rem\n\n\nEnd Rem",
         "REM_KW\"Rem\"@1:1 BLOCK_COMMENT\"\n\"@1:1 ENDREM_KW\"End Rem\"@4:1 EOF@0:0"},
    };
    EXPECT_CASES(cases, true);
}

// As the compiler reads a block: only a line whose first word, after blanks and tabs, begins with
// EndRem or End Rem (one blank) closes it; the Rem's own line never does.
TEST(ScannerRemBlocks, OnlyALineThatBeginsWithTheClosingWordsCloses) {
    const Case cases[] = {
        // Strings, comments, operators, keywords, bad literals and invalid bytes are skipped.
        {"Rem\n\"open 'x' If Type $ 1e 1e5e3 \x01 \x7f @\nEnd Rem",
         "REM_KW\"Rem\" BLOCK_COMMENT\"\"open 'x' If Type $ 1e 1e5e3 \x01 \x7f @\" "
         "ENDREM_KW\"End Rem\" EOF"},
        // The closing words inside a line, even as a whole word, close nothing: the documentation
        // of EndRem quotes it.
        {"Rem\nkeyword: \"EndRem\"\nx<i>y</i>\nEndRem",
         "REM_KW\"Rem\" BLOCK_COMMENT\"keyword: \"EndRem\"\nx<i>y</i>\" ENDREM_KW\"EndRem\" EOF"},
        {"Rem End Rem\nEnd Rem", "REM_KW\"Rem\" BLOCK_COMMENT\"End Rem\" ENDREM_KW\"End Rem\" EOF"},
        {"Rem\nIf End Rem\n'End Rem\n\"End Rem\n2End Rem\n\xE9"
         "End Rem\nEnd End Rem\nEndRem",
         "REM_KW\"Rem\" BLOCK_COMMENT\"If End Rem\n'End Rem\n\"End Rem\n2End Rem\n\xE9"
         "End Rem\nEnd End Rem\" ENDREM_KW\"EndRem\" EOF"},
        // Only one blank may separate End from Rem.
        {"Rem\nEnd\tRem\nEnd  Rem\nEnd\nRem\nend rem",
         "REM_KW\"Rem\" BLOCK_COMMENT\"End\tRem\nEnd  Rem\nEnd\nRem\" ENDREM_KW\"end rem\" EOF"},
        // A line that only begins with the closing words closes too, as the compiler's prefix
        // test has it; the rest of the line is read as code.
        {"Rem\nEndRemark", "REM_KW\"Rem\" BLOCK_COMMENT\"\" ENDREM_KW\"EndRem\" ID\"ark\" EOF"},
        // Blocks do not nest: the first End Rem closes; the second is met outside.
        {"Rem\nRem\nEnd Rem\nEnd Rem",
         "REM_KW\"Rem\" BLOCK_COMMENT\"Rem\" ENDREM_KW\"End Rem\" NEWLINE ENDREM_KW\"End Rem\" "
         "EOF"},
        // Bytes 128-255 inside are plain bytes.
        {"Rem\n\xE9\xFF\nEnd Rem",
         "REM_KW\"Rem\" BLOCK_COMMENT\"\xE9\xFF\" ENDREM_KW\"End Rem\" EOF"},
        // Words that only start like Rem do not open a block.
        {"Remark Rem2 x", "ID\"Remark\" ID\"Rem2\" ID\"x\" EOF"},
    };
    EXPECT_CASES(cases);
}

TEST(ScannerRemBlocks, InputEndingInsideABlock) {
    const Case cases[] = {
        {"Rem\nabc", "REM_KW\"Rem\" EOF"},    {"x\nRem", "ID\"x\" NEWLINE REM_KW\"Rem\" EOF"},
        {"Rem\nEnd", "REM_KW\"Rem\" EOF"},    {"Rem\nEnd ", "REM_KW\"Rem\" EOF"},
        {"Rem\n\"open", "REM_KW\"Rem\" EOF"},
    };
    EXPECT_CASES(cases);
}

TEST(ScannerRemBlocks, EndRemMetOutsideABlock) {
    const Case cases[] = {
        // "End" is a token, "Rem" opens a block, and the join makes one End Rem of the two.
        {"x\nEnd Rem\nbody\nEnd Rem\ny",
         "ID\"x\" NEWLINE ENDREM_KW\"End Rem\" BLOCK_COMMENT\"body\" ENDREM_KW\"End Rem\" "
         "NEWLINE ID\"y\" EOF"},
        {"End Rem\nno end", "ENDREM_KW\"End Rem\" EOF"},
        {"End\tRem\nEnd Rem", "ENDREM_KW\"End\tRem\" BLOCK_COMMENT\"\" ENDREM_KW\"End Rem\" EOF"},
        {"End  Rem\nEnd Rem",
         "END_KW\"End\" REM_KW\"Rem\" BLOCK_COMMENT\"\" ENDREM_KW\"End Rem\" EOF"},
        {"EndRem x", "ENDREM_KW\"EndRem\" ID\"x\" EOF"},
    };
    EXPECT_CASES(cases);
}

TEST(ScannerLiterals, Numbers) {
    const Case cases[] = {
        {".5", "NUMBER_LIT\".5\" EOF"},
        {"1.5e-3", "NUMBER_LIT\"1.5e-3\" EOF"},
        {"2E+10", "NUMBER_LIT\"2E+10\" EOF"},
        {"1.2.3", "NUMBER_LIT\"1.2\" NUMBER_LIT\".3\" EOF"},
        {"1e5.5", "NUMBER_LIT\"1e5.5\" EOF"},
        {"1.e5", "NUMBER_LIT\"1.e5\" EOF"},
        {"10px", "NUMBER_LIT\"10\" ID\"px\" EOF"},
        {"1_000", "NUMBER_LIT\"1\" ID\"_000\" EOF"},
        {"1.", "NUMBER_LIT\"1.\" EOF"},
        {"1..2", "NUMBER_LIT\"1.\" NUMBER_LIT\".2\" EOF"},
        {"x=-1", "ID\"x\" EQUALS\"=\" MINUS\"-\" NUMBER_LIT\"1\" EOF"},
        {"$FF)", "NUMBER_LIT\"$FF\" CLOSEPAREN\")\" EOF"},
        {"$0aG", "NUMBER_LIT\"$0a\" ID\"G\" EOF"},
        {"$ 1", "DOLLAR\"$\" NUMBER_LIT\"1\" EOF"},
        {"$", "DOLLAR\"$\" EOF"},
        {"a$", "ID\"a\" DOLLAR\"$\" EOF"},
        {"%1012", "NUMBER_LIT\"%101\" NUMBER_LIT\"2\" EOF"},
        {"%2", "PERCENT\"%\" NUMBER_LIT\"2\" EOF"},
        {"%", "PERCENT\"%\" EOF"},
        {"i%=0", "ID\"i\" PERCENT\"%\" EQUALS\"=\" NUMBER_LIT\"0\" EOF"},
    };
    EXPECT_CASES(cases);
}

struct ErrorCase {
    std::string source;
    const char* tokens;  // read before the error, joined, without TokenKind::Eof
    std::string error;
};

void ExpectErrors(const ErrorCase* begin, const ErrorCase* end) {
    for (const ErrorCase* c = begin; c != end; ++c) {
        const auto lexed = Lex(c->source);
        EXPECT_FALSE(lexed.ok) << "source: " << c->source;
        EXPECT_EQ(lexed.error, c->error) << "source: " << c->source;
        EXPECT_EQ(lexed.tokens, c->tokens) << "source: " << c->source;
    }
}

TEST(ScannerErrors, MalformedNumbers) {
    const ErrorCase cases[] = {
        {"1e5e3", "", "[1:4] Malformed number literal encountered, exponent already provided\n"},
        {"a :+ 1E2.5e1", "ID\"a\" ASSIGN_ADD\":+\"",
         "[1:11] Malformed number literal encountered, exponent already provided\n"},
        {"10end", "",
         "[1:3] Malformed number literal encountered, exponent expected but not found (n:110)\n"},
        {"x\n 1e-x", "ID\"x\" NEWLINE",
         "[2:4] Malformed number literal encountered, exponent expected but not found (x:120)\n"},
        {"1.5E)", "",
         "[1:4] Malformed number literal encountered, exponent expected but not found ():41)\n"},
        {"1e+\n", "",
         "[1:3] Malformed number literal encountered, exponent expected but not found (\n:10)\n"},
        {".5e\xE9", "",
         "[1:3] Malformed number literal encountered, exponent expected but not found "
         "(\xE9:-23)\n"},
        // At the end of the input the offending byte is the terminating zero, printed as nothing.
        {"1e", "",
         "[1:2] Malformed number literal encountered, exponent expected but not found (:0)\n"},
    };
    ExpectErrors(std::begin(cases), std::end(cases));
}

// The position is the opening quote; the error marks the string up to its line's end.
TEST(ScannerErrors, UnterminatedStrings) {
    const ErrorCase cases[] = {
        {"x = \"abc\ny", "ID\"x\" EQUALS\"=\"",
         "[1:5] String literal does not terminate before newline or EOF\n"},
        {"\"abc", "", "[1:1] String literal does not terminate before newline or EOF\n"},
        {"a\n  \"x", "ID\"a\" NEWLINE",
         "[2:3] String literal does not terminate before newline or EOF\n"},
        {"\"", "", "[1:1] String literal does not terminate before newline or EOF\n"},
        // Three quotes never closed are one string that never ends, as for the compiler.
        {"s = \"\"\"\nabc\n", "ID\"s\" EQUALS\"=\"",
         "[1:5] String literal does not terminate before newline or EOF\n"},
        {"s = \"\"\" x\n\"\"", "ID\"s\" EQUALS\"=\"",
         "[1:5] String literal does not terminate before newline or EOF\n"},
        {"\"\"\"\"", "", "[1:1] String literal does not terminate before newline or EOF\n"},
    };
    ExpectErrors(std::begin(cases), std::end(cases));
    struct Marked {
        const char* source;
        int length;
    };
    for (const Marked& c : {Marked{"x = \"abc\ny", 4}, Marked{"\"", 1}, Marked{"f \"\"\" ab\nc", 6},
                            Marked{"\"a\tb \r", 6}}) {
        TLexer lexer;
        lexer.InitWithSource(c.source);
        EXPECT_FALSE(lexer.Run());
        EXPECT_EQ(lexer.GetErrorLength(), c.length) << c.source;
    }
}

TEST(ScannerLiterals, TripleQuotedStringsRunAcrossLines) {
    // Three quotes open a string wherever they stand, whatever follows them on their line, and
    // the next three quotes close it; the scan goes on after them on the closing line.
    const Case cases[] = {
        {"s = \"\"\"\nab\n  \"\"\" + x",
         "ID\"s\"@1:1 EQUALS\"=\"@1:3 STRING_LIT\"\"\"\"\nab\n  \"\"\"\"@1:5 PLUS\"+\"@3:7 "
         "ID\"x\"@3:9 EOF@0:0"},
        {"f(\"\"\" \t\r\n\"\"\", 1)\ny",
         "ID\"f\"@1:1 OPENPAREN\"(\"@1:2 STRING_LIT\"\"\"\" \t\r\n\"\"\"\"@1:3 COMMA\",\"@2:4 "
         "NUMBER_LIT\"1\"@2:6 CLOSEPAREN\")\"@2:7 NEWLINE@2:8 ID\"y\"@3:1 EOF@0:0"},
        {"Local s:String = \"\"\"a+b\nc\"\"\"",
         "LOCAL_KW\"Local\"@1:1 ID\"s\"@1:7 COLON\":\"@1:8 STRING_KW\"String\"@1:9 "
         "EQUALS\"=\"@1:16 STRING_LIT\"\"\"\"a+b\nc\"\"\"\"@1:18 EOF@0:0"},
        // Quotes, a Rem and an apostrophe inside are text.
        {"\"\"\"\n\"x\" Rem 'y\n\"\"\"", "STRING_LIT\"\"\"\"\n\"x\" Rem 'y\n\"\"\"\"@1:1 EOF@0:0"},
        // On one line too; six quotes are the empty string, a fourth quote starts the next one.
        {"a = \"\"\"b\"\"\"",
         "ID\"a\"@1:1 EQUALS\"=\"@1:3 STRING_LIT\"\"\"\"b\"\"\"\"@1:5 EOF@0:0"},
        {"\"\"\"\"\"\"\"x\"", "STRING_LIT\"\"\"\"\"\"\"\"@1:1 STRING_LIT\"\"x\"\"@1:7 EOF@0:0"},
    };
    EXPECT_CASES(cases, true);
}

TEST(ScannerErrors, InvalidBytes) {
    const ErrorCase cases[] = {
        {"a \x01", "ID\"a\"", "[1:3] Invalid token: \x01:1\n"},
        {"\t\x7f", "", "[1:2] Invalid token: \x7f:127\n"},
        {"End If\n\x1b", "ENDIF_KW\"End If\" NEWLINE", "[2:1] Invalid token: \x1b:27\n"},
    };
    ExpectErrors(std::begin(cases), std::end(cases));
}

TEST(ScannerLiterals, StringsAndComments) {
    const Case cases[] = {
        {"\"abc\"", "STRING_LIT\"\"abc\"\" EOF"},
        {"\"\"", "STRING_LIT\"\"\"\" EOF"},
        {"\"a'b\" 'c \"d", "STRING_LIT\"\"a'b\"\" LINE_COMMENT\"'c \"d\" EOF"},
        {"\"Rem End\"", "STRING_LIT\"\"Rem End\"\" EOF"},
        {"'", "LINE_COMMENT\"'\" EOF"},
        {"x ' Rem\ny", "ID\"x\" LINE_COMMENT\"' Rem\" NEWLINE ID\"y\" EOF"},
        {"'\r\n", "LINE_COMMENT\"'\r\" NEWLINE EOF"},
        {"\"\xE9\xFF\x80\"", "STRING_LIT\"\"\xE9\xFF\x80\"\" EOF"},
        {"' \xE9\x01\x7f", "LINE_COMMENT\"' \xE9\x01\x7f\" EOF"},
        // A zero byte inside a string is ordinary; elsewhere it ends the input.
        {std::string("\"a\0b\"", 5), "STRING_LIT\"\"a" + std::string(1, '\0') + "b\"\" EOF"},
        {std::string("a\0b", 3), "ID\"a\" EOF"},
        {std::string("' c\0d", 5), "LINE_COMMENT\"' c\" EOF"},
    };
    for (const Case& c : cases) {
        const auto lexed = Lex(c.source);
        EXPECT_TRUE(lexed.ok) << c.source;
        EXPECT_EQ(lexed.tokens, c.tokens);
    }
}

TEST(ScannerBytesAbove127, AreWordCharactersInCode) {
    const Case cases[] = {
        {"Local \xC3\xA9l\xC3\xA8ve = 1",
         "LOCAL_KW\"Local\" ID\"\xC3\xA9l\xC3\xA8ve\" EQUALS\"=\" NUMBER_LIT\"1\" EOF"},
        {"\xEF\xBB\xBFType", "ID\"\xEF\xBB\xBFType\" EOF"},
        {"Type\xE9 x", "ID\"Type\xE9\" ID\"x\" EOF"},
        {"\x80\xFF", "ID\"\x80\xFF\" EOF"},
        {"1\xE9", "NUMBER_LIT\"1\" ID\"\xE9\" EOF"},
    };
    EXPECT_CASES(cases);
}

TEST(ScannerInterface, CreateChecksItsBounds) {
    const char buffer[] = "x";
    EXPECT_EQ(scanner_create(nullptr, buffer), nullptr);
    EXPECT_EQ(scanner_create(buffer, nullptr), nullptr);
    EXPECT_EQ(scanner_create(buffer + 1, buffer), nullptr);
    auto scanner = scanner_create(buffer, buffer + 1);
    ASSERT_NE(scanner, nullptr);
    EXPECT_EQ(scanner->capacity(), 500u);
    EXPECT_EQ(scanner_token_count(scanner.get()), 0);
    EXPECT_EQ(scanner_error(scanner.get()), nullptr);
}

TEST(ScannerInterface, AbsentScanner) {
    EXPECT_EQ(scanner_run(nullptr), 1);
    EXPECT_EQ(scanner_token_count(nullptr), 0);
    EXPECT_EQ(scanner_error(nullptr), nullptr);
}

TEST(ScannerInterface, EmptyBufferGivesOneEndOfFileToken) {
    const char buffer[] = "";
    auto scanner = scanner_create(buffer, buffer);
    ASSERT_EQ(scanner_run(scanner.get()), 0);
    ASSERT_EQ(scanner_token_count(scanner.get()), 1);
    ScanToken eof{};
    EXPECT_EQ(scanner->getToken(0, eof), TokenKind::Eof);
    EXPECT_EQ(tokenText(eof), "<EOF>");
}

TEST(ScannerInterface, GetTokenOutOfRange) {
    const std::string source = "a b";
    auto scanner = scanner_create(source.data(), source.data() + source.size());
    ASSERT_EQ(scanner_run(scanner.get()), 0);
    for (int index : {-1, 3, 1000}) {
        ScanToken out{TokenKind::Id, source.data(), source.data() + 1, 1, 1};
        EXPECT_EQ(scanner->getToken(index, out), TokenKind::Invalid);
        EXPECT_EQ(out.kind, TokenKind::Invalid);
    }
    ScanToken b{};
    EXPECT_EQ(scanner->getToken(1, b), TokenKind::Id);
    EXPECT_EQ(b.from, source.data() + 2);
    EXPECT_EQ(b.to, source.data() + 3);
    EXPECT_EQ(tokenText(b), "b");
}

TEST(ScannerInterface, RunningAgainChangesNothing) {
    const std::string good = "a :+ b";
    auto ok = scanner_create(good.data(), good.data() + good.size());
    ASSERT_EQ(scanner_run(ok.get()), 0);
    ASSERT_EQ(scanner_token_count(ok.get()), 4);
    EXPECT_EQ(scanner_run(ok.get()), 0);
    EXPECT_EQ(scanner_token_count(ok.get()), 4);

    const std::string bad = "a :+ \x01";
    auto failed = scanner_create(bad.data(), bad.data() + bad.size());
    ASSERT_EQ(scanner_run(failed.get()), 1);
    ASSERT_EQ(scanner_token_count(failed.get()), 2);  // joined, no end-of-file token
    EXPECT_EQ(scanner_run(failed.get()), 1);
    EXPECT_EQ(scanner_token_count(failed.get()), 2);
    ASSERT_NE(scanner_error(failed.get()), nullptr);
    EXPECT_EQ(*scanner_error(failed.get()), "[1:6] Invalid token: \x01:1\n");
}

TEST(ScannerInterface, TokenTextOfRecords) {
    const char buffer[] = "ab\n";
    const ScanToken records[] = {
        {TokenKind::Invalid, buffer, buffer + 2, 1, 1},
        {TokenKind::Id, buffer, buffer + 2, 1, 1},
        {TokenKind::Newline, buffer + 2, buffer + 3, 1, 3},
        {TokenKind::Id, nullptr, nullptr, 1, 1},
        {TokenKind::BlockComment, buffer + 2, buffer + 1, 1, 1},
    };
    const char* texts[] = {"INVALID", "ab", "\\n", "Identifier", ""};
    for (size_t i = 0; i < std::size(records); ++i)
        EXPECT_EQ(tokenText(records[i]), texts[i]);
}

TEST(ScannerInterface, ManyTokensOutgrowTheFirstArray) {
    std::string source;
    for (int i = 0; i < 3000; ++i)
        source += i % 100 == 99 ? "x\n" : "x ";
    auto scanner = scanner_create(source.data(), source.data() + source.size());
    ASSERT_EQ(scanner_run(scanner.get()), 0);
    const auto tokens = scanner->tokens();
    ASSERT_EQ(tokens.size(), 3000u + 30u + 1u);
    EXPECT_GE(scanner->capacity(), tokens.size());
    int line = 1, column = 1;
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        EXPECT_EQ(tokens[i].line, line);
        EXPECT_EQ(tokens[i].column, column);
        if (tokens[i].kind == TokenKind::Newline) {
            ++line;
            column = 1;
        } else {
            ASSERT_EQ(tokens[i].kind, TokenKind::Id);
            column += tokens[i + 1].kind == TokenKind::Newline ? 1 : 2;
        }
    }
    EXPECT_EQ(tokens.back().kind, TokenKind::Eof);
}

}  // namespace

namespace {

// Arbitrary bytes, with the fragments that steer the scanner mixed in, never read outside the
// buffer (the sanitizer build checks the reads) and always give well-formed tokens.
TEST(ScannerRobustness, ArbitraryInput) {
    const char* fragments[] = {"Rem", "End", " Rem", "EndRem", "\"", "'", "\n", " ", "\t", "1e",
                               "1.",  ".",   "$",    "%",      "@",  ":", "+",  "-", "x"};
    std::mt19937 random(777);
    for (int round = 0; round < 2000; ++round) {
        std::string source;
        const int parts = int(random() % 30);
        for (int n = 0; n < parts; ++n) {
            if (random() % 3 == 0)
                source += char(random() % 256);
            else
                source += fragments[random() % std::size(fragments)];
        }
        auto scanner = scanner_create(source.data(), source.data() + source.size());
        const bool ok = scanner_run(scanner.get()) == 0;
        const auto tokens = scanner->tokens();
        ASSERT_EQ(ok, scanner_error(scanner.get()) == nullptr);
        ASSERT_EQ(ok, !tokens.empty() && tokens.back().kind == TokenKind::Eof);
        for (size_t i = 0; i + (ok ? 1 : 0) < tokens.size(); ++i) {
            const ScanToken& t = tokens[i];
            ASSERT_GE(t.from, source.data());
            ASSERT_LE(t.to, source.data() + source.size());
            ASSERT_GE(t.line, 1);
            ASSERT_GE(t.column, 1);
            if (t.kind != TokenKind::BlockComment) {
                ASSERT_LT(t.from, t.to);
            }
            (void)tokenText(t);
        }
    }
}

// Every token keeps its place and text however its record stores it: a Rem block's comment
// (placed at its Rem), tokens longer than a record's size field, a join of a token far below its
// block's first line, and files of more tokens than a block holds. The line starts the scan
// gives are every line's, also for files of more lines than their size suggests.
TEST(ScannerPositions, EveryTokenIsWhereItsTextIs) {
    const std::string longWord(300, 'w');
    std::string manyLines = "Rem";
    for (int i = 0; i < 70000; ++i)
        manyLines += "\n.";
    manyLines += "\nEnd Rem x\nEnd Function\n";
    std::string manyTokens;
    for (int i = 0; i < 70000; ++i)
        manyTokens += i % 7 == 6 ? "x\n" : "x ";
    const std::string sources[] = {
        "Rem a\nb\nEnd Rem\nx Rem\nEnd Rem y\n  Rem:EndRem",
        "' " + longWord + "\n\"" + longWord + "\" " + longWord + " :+ 1",
        "a = \"\"\"\n" + longWord + "\n\"\"\" y",
        manyLines,
        manyLines + manyTokens + manyLines,
        std::string(5000, '\n') + "x",
        "x \"\"\"" + std::string(70000, '\n') + "\"\"\" End If\n" + manyTokens,
    };
    for (const std::string& source : sources) {
        std::vector<size_t> lineStarts{0};
        for (size_t at = source.find('\n'); at != std::string::npos; at = source.find('\n', at + 1))
            lineStarts.push_back(at + 1);
        auto scanner = scanner_create(source.data(), source.data() + source.size());
        ASSERT_EQ(scanner_run(scanner.get()), 0) << *scanner_error(scanner.get());
        const auto tokens = scanner->tokens();
        int ends = 0;
        for (size_t i = 0; i + 1 < tokens.size(); ++i) {
            const ScanToken& t = tokens[i];
            // A Rem block's comment is placed at its Rem; every other token at its first byte.
            const size_t offset = size_t(
                (t.kind == TokenKind::BlockComment ? tokens[i - 1].from : t.from) - source.data());
            const auto line = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset) - 1;
            ASSERT_EQ(t.line, 1 + int(line - lineStarts.begin())) << "token " << i;
            ASSERT_EQ(t.column, int(offset - *line) + 1) << "token " << i;
            ASSERT_EQ(scanner->token(int(i)).ToString(), tokenText(t)) << "token " << i;
            ends += t.kind == TokenKind::EndFunctionKw && tokenText(t) == "End Function";
        }
        EXPECT_EQ(tokens.back().kind, TokenKind::Eof);
        EXPECT_EQ(ends, int(std::count(source.begin(), source.end(), 'F')));
        ASSERT_NE(scanner->lineStarts(), nullptr);
        EXPECT_TRUE(std::equal(lineStarts.begin(), lineStarts.end(), scanner->lineStarts()->begin(),
                               scanner->lineStarts()->end()));
    }
}

}  // namespace

// The scanner takes tokens of up to 8 MB; a longer token ends the scan with an error. The tokens
// before it stay.
TEST(ScannerInterface, TokenLongerThanARecordHoldsIsAnError) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a\n'" + std::string(size_t(T::kLongestExtent) - 1, 'x'), ""},
        {"a\n'" + std::string(size_t(T::kLongestExtent), 'x'),
         "[2:1] Token is longer than 8388607 bytes\n"},
    };
    for (const auto& [source, error] : cases) {
        auto scanner = scanner_create(source.data(), source.data() + source.size());
        EXPECT_EQ(scanner_run(scanner.get()), error.empty() ? 0 : 1);
        if (error.empty()) {
            ASSERT_EQ(scanner_error(scanner.get()), nullptr);
            continue;
        }
        ASSERT_NE(scanner_error(scanner.get()), nullptr);
        EXPECT_EQ(*scanner_error(scanner.get()), error);
        EXPECT_EQ(scanner_token_count(scanner.get()), 2);
    }
}
