// Suppression comments: a line comment such as ' knurl:disable-line style/space_after_comma
// silences the offenses of the named rules on that line. The forms are disable-line (this line),
// disable-next-line (the next line that holds code) and disable ... enable (the lines between,
// to the end of the file when no enable follows). A list names rules, categories or "all"; no list
// means "all"; text after " -- " is a free comment. A directive may also follow a "'" inside an
// existing comment, so that one can be appended to a commented line. Only line-comment tokens are
// read, so a directive inside a string or a Rem block is no directive. Lexical errors, unreadable
// files and the directives' own offenses are never silenced.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/offense_filter.h"

enum class DirectiveKind { DisableLine, DisableNextLine, Disable, Enable };

// One directive as written in a comment. Positions are byte offsets into the text that was
// parsed (the comment, or the whole line for FindLineDirective).
struct SuppressionDirective {
    DirectiveKind kind = DirectiveKind::DisableLine;
    std::string keyword;  // "disable-line", ...
    struct Name {
        std::string text;      // as written
        std::size_t position;  // where it starts
    };
    std::vector<Name> names;  // empty: every rule
    // Where the rule list ends (before " -- " and trailing blanks): the place to append
    // ", RULE", or " RULE" when there are no names yet.
    std::size_t listEnd = 0;
};

// What a comment starting "' knurl:" holds when its word is no directive: the word and where.
struct UnknownDirective {
    std::string word;
    std::size_t position;
};

// Reads a line comment's text (from its "'"): the directive, none when the comment is no
// knurl directive, or the unknown word after "knurl:" when it is no directive's word. The
// directive follows the comment's "'" or a later "'" in it (' note ' knurl:disable-line).
struct ParsedComment {
    std::optional<SuppressionDirective> directive;
    std::optional<UnknownDirective> unknown;
};
ParsedComment ParseDirectiveComment(std::string_view comment);

// The directive in the line comment of one source line, if any: the comment starts at the first
// "'" outside a string literal. Positions are offsets into `line`. For editors that add or extend
// a disable-line directive without lexing the file.
std::optional<SuppressionDirective> FindLineDirective(std::string_view line);

// Whether a directive name (a rule, a category or "all", letter case ignored) covers `rule`.
bool DirectiveNameCovers(std::string_view name, std::string_view rule);

// The offense filter that applies the directives of each file.
class SuppressionFilter : public OffenseFilter {
  public:
    static constexpr std::string_view UNKNOWN_DIRECTIVE_RULE = "lint/unknown_directive";
    static constexpr std::string_view UNUSED_DIRECTIVE_RULE = "lint/unused_directive";

    // `ruleNames`: the names a directive may use (every rule of the run, enabled or not).
    explicit SuppressionFilter(std::vector<std::string> ruleNames,
                               bool reportUnusedDirectives = false);

    using OffenseFilter::filter;
    void filter(const SourceFile& file, const TLexer& lexer, OffenseList& offenses,
                OffenseList* withheld) override;

    // Whether a name may stand in a directive list: a rule of the run, a category or "all".
    bool isKnownName(std::string_view name) const;

  private:
    std::vector<std::string> _ruleNames;  // lower case
    std::vector<std::string> _categories;
    bool _reportUnused;
};
