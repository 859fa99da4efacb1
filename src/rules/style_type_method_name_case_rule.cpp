/*
 * Reports a method whose name begins with a capital. At a method keyword, checkToken takes the
 * following token as the name, lets New in any letter case and names without a leading capital
 * pass, and files one offense with the text from _getMessage. Nothing is kept between calls, and
 * each path returns 0.
 */
#include "rules/style_type_method_name_case_rule.h"

#include <algorithm>
#include <string_view>

#include "lexer/source_file.h"
#include "lexer/t_lexer.h"
#include "lexer/t_token.h"

namespace {
constexpr std::string_view kMessageStart = "First letter of method name `";
constexpr std::string_view kMessageEnd = "` should be lower-case";
constexpr std::string_view kConstructorName = "new";
// The keyword and the blank after it, which the mark covers along with the name.
constexpr int kKeywordWidth = 7;

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

// Folds only `text`, so `lower` must already be lower-case or nothing with a letter in it can
// match.
bool equalsIgnoringCase(std::string_view text, std::string_view lower) {
    return std::ranges::equal(text, lower, {}, asciiLower);
}

// The first character that is not "_" is an upper-case letter (only ASCII letters have a case).
bool startsUpperCase(std::string_view name) {
    // "__Init" is judged by the "I" at index 2; an empty name or one of underscores alone gives
    // npos and passes.
    const size_t first = name.find_first_not_of('_');
    return first != std::string_view::npos && name[first] >= 'A' && name[first] <= 'Z';
}
}  // namespace

int Style_TypeMethodNameCaseRule::checkToken(const TToken& token, TLexer& lexer, int index,
                                             SourceFile& file) {
    if (token.kind != TToken::TOK_METHOD_KW) return 0;
    const TToken* next = lexer.GetToken(index + 1);
    if (!next) return 0;
    const std::string& name = next->ToString();
    if (equalsIgnoringCase(name, kConstructorName) || !startsUpperCase(name)) return 0;

    auto offense = Offense::Create(&file, _getMessage(*next), 0);
    // The mark starts at the keyword, not the name: "Method Foo" gives 3 + 7 = 10.
    offense->setLocation(token.line, token.column, int(name.size()) + kKeywordWidth)
        .setExcerpt(file.getLine(token.line - 1));
    addFileOffense(file, std::move(offense));
    return 0;
}

std::string Style_TypeMethodNameCaseRule::_getMessage(const TToken& token) const {
    return std::string(kMessageStart) + token.ToString() + std::string(kMessageEnd);
}
