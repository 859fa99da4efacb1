/*
 * Measures lines and tokens, judges and changes letter case, and joins message pieces for the
 * rules. Columns come in two kinds: byte columns, where a tab is one, and expanded columns, where
 * it is four; ByteColumnOfExpanded leads from the second to the first. A naming rule can find the
 * name with DeclaredName, judge it with FollowsCase, mark it with SpanOfTokens and mend it with
 * ToCase.
 */
#include "rules/rule_text.h"

#include <cstring>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/ascii_text.h"
#include "lexer/t_lexer.h"
#include "lexer/t_token.h"

std::string JoinText(std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (std::string_view part : parts)
        size += part.size();
    std::string text;
    text.reserve(size);
    for (std::string_view part : parts)
        text += part;
    return text;
}

// The clamp comes before the narrowing, so callers must do their sums in int64_t; a sum that has
// already overflowed an int cannot be repaired here.
int SaturatedInt(int64_t value) {
    return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

int ExpandedLength(std::string_view line) {
    const std::size_t tabs = CountByte(line, '\t');
    // Each tab is already counted once in the size, so it adds three more: "\tabc" is 4 bytes and
    // 7 columns wide.
    return SaturatedInt(int64_t(line.size()) + 3 * int64_t(tabs));
}

// For "\tabc", columns 1 to 4 give byte 1, the tab, and column 5 gives byte 2. Column 9 lies two
// past the width of 7 and gives byte 6, two past the 4 bytes. A column below 1 gives byte 1.
int ByteColumnOfExpanded(std::string_view line, int column) {
    int64_t width = 0;  // the expanded width of the bytes before index i
    std::size_t i = 0;
    // A run of bytes up to the next tab at a time, each of them one column wide.
    while (i < line.size()) {
        const void* tab = std::memchr(line.data() + i, '\t', line.size() - i);
        const std::size_t run =
            (tab ? std::size_t(static_cast<const char*>(tab) - line.data()) : line.size()) - i;
        // The byte of the run whose end reaches `column`, the run's first at the least.
        if (width + int64_t(run) >= column)
            return SaturatedInt(int64_t(i) + std::max<int64_t>(column - width, 1));
        width += int64_t(run);
        i += run;
        if (!tab) break;
        width += 4;
        ++i;
        if (width >= column) return SaturatedInt(int64_t(i));
    }
    return SaturatedInt(int64_t(line.size()) + std::max<int64_t>(column - width, 1));
}

ByteSpan SpanOfTokens(const TToken& first, const TToken& last) {
    const int firstLength = int(first.ToString().size());
    // A last token that starts before the first would make the length wrong, so such a pair falls
    // back to the first token too.
    if (last.line != first.line || last.kind == TokenKind::Newline || last.column < first.column)
        return {first.column, firstLength};
    // For "Field m_speed" the columns are 1 and 7, and the length is 7 + 7 - 1 = 13.
    return {first.column, last.column + int(last.ToString().size()) - first.column};
}

TokenRef DeclaredName(const TLexer& lexer, int keywordIndex) {
    const TokenRef keyword = lexer.GetToken(keywordIndex);
    const TokenRef next = lexer.GetToken(keywordIndex + 1);
    if (!keyword || !next || next->line != keyword->line) return {};
    const std::string_view text = next->ToString();
    if (text.empty()) return {};
    const auto first = static_cast<unsigned char>(text[0]);
    // Setting bit 0x20 folds upper case onto lower case, so one range test serves both. Bytes from
    // 128 up count as letters, which lets names in other scripts through; digits, quotes and
    // operators do not pass.
    const bool word =
        first == '_' || first >= 128 || ((first | 0x20) >= 'a' && (first | 0x20) <= 'z');
    return word ? next : TokenRef();
}

const char* NameCaseWord(NameCase convention) {
    switch (convention) {
        case NameCase::Pascal:
            return "pascal";
        case NameCase::Upper:
            return "upper";
        default:
            return "camel";
    }
}

bool FollowsCase(std::string_view name, NameCase convention) {
    const auto isLower = [](char c) { return c >= 'a' && c <= 'z'; };
    const auto isUpper = [](char c) { return c >= 'A' && c <= 'Z'; };
    if (convention == NameCase::Upper) return std::none_of(name.begin(), name.end(), isLower);
    const size_t first = name.find_first_not_of('_');
    // A name of underscores alone has no letter to judge, so it follows either convention.
    if (first == std::string_view::npos) return true;
    return convention == NameCase::Camel ? !isUpper(name[first]) : !isLower(name[first]);
}

Fix ToCase(const TToken& name, NameCase convention) {
    if (name.kind != TokenKind::Id) return {};
    const std::string_view text = name.ToString();
    if (convention == NameCase::Upper) {
        std::string upper(text);
        for (char& c : upper)
            c = AsciiUpper(c);
        // Only ASCII letters change, byte for byte, so the replacement is as long as the name it
        // covers.
        return {{.line = name.line,
                 .column = name.column,
                 .length = int(upper.size()),
                 .replacement = std::move(upper)}};
    }
    const size_t first = text.find_first_not_of('_');
    if (first == std::string::npos) return {};
    const char letter =
        convention == NameCase::Camel ? AsciiLower(text[first]) : AsciiUpper(text[first]);
    // Only one byte is replaced: for "_Speed" in camel case that is the S, one column after the
    // token's start.
    return {{.line = name.line,
             .column = name.column + int(first),
             .length = 1,
             .replacement = std::string(1, letter)}};
}
