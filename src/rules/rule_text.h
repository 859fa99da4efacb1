// Text helpers the rules share: lines measured with tabs as four columns, the span of a keyword and
// its name, and the naming rules' first-letter test.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/ascii_text.h"  // letter case, for the rules that compare words
#include "engine/edit.h"
#include "lexer/t_token.h"

class TLexer;

// The value, or the nearest end of the int range: widths and columns of absurdly long lines stay
// defined instead of wrapping.
int SaturatedInt(int64_t value);

// The parts one after another, made in one allocation: a message built of several pieces.
std::string JoinText(std::initializer_list<std::string_view> parts);

// The width of the whole line with every tab as four columns, as the line length rule measures
// it, without building that line.
int ExpandedLength(std::string_view line);
// The byte column (counted from 1, a tab one byte) of the character that covers `column` of the
// expanded line; past the end of the line the columns go on one byte per column.
int ByteColumnOfExpanded(std::string_view line, int column);

class TToken;
// The bytes from the start of `first` to the end of `last` when `last` is a word on the same line
// (a declaration keyword and its name); else `first` alone. Counted from 1, a tab one byte.
struct ByteSpan {
    int column;
    int length;
};
ByteSpan SpanOfTokens(const TToken& first, const TToken& last);

// The name a declaration keyword declares: the token after it when that is a word on the
// keyword's line; none when the keyword ends its line ("Const" alone, before a comment).
TokenRef DeclaredName(const TLexer& lexer, int keywordIndex);

// The conventions of the naming rules, which take one as their `case` parameter.
enum class NameCase {
    Camel,   // the first letter (leading underscores aside) is not upper case: update, _speed
    Pascal,  // the first letter is not lower case: Update, _Speed
    Upper,   // no letter is lower case: MAX_SPEED
};
// The word the rules file writes: "camel", "pascal" or "upper".
const char* NameCaseWord(NameCase convention);
// Whether a name follows the convention. Only ASCII letters have a case.
bool FollowsCase(std::string_view name, NameCase convention);
// The fix of a name token that does not follow the convention: its first letter (the first byte
// that is not "_") in lower or upper case, or every letter in upper case. Names are not
// case-sensitive, so every use still refers to the renamed declaration; nothing for a token that
// is no name.
Fix ToCase(const TToken& name, NameCase convention);
