/*
 * Turns `knurl:` comments into directives and uses them to hold back a file's offenses. The filter
 * first walks the line-comment tokens and collects the directives with their known names, then
 * tests the offenses against that list, and last looks for directives that silenced nothing, so
 * the `used` marks must be set before that step. Complaints about the directives themselves gather
 * in a list of their own and join the file's offenses at the end. The filter and FindLineDirective
 * both parse through ParseDirectiveComment, so they agree on the syntax.
 */
#include "engine/suppression.h"

#include <algorithm>

#include "core/ascii_text.h"
#include "engine/file_inspector.h"
#include "lexer/source_file.h"
#include "lexer/t_lexer.h"
#include "lexer/t_token.h"

namespace {

// Matched byte for byte, so `Knurl:` starts no directive, although the names in a list ignore
// letter case.
constexpr std::string_view kPrefix = "knurl:";
constexpr std::string_view kAll = "all";
constexpr std::string_view kFreeCommentMark = "--";

struct KeywordKind {
    std::string_view keyword;
    DirectiveKind kind;
};
// A word is compared whole, not as a prefix, so the order of the entries decides nothing.
constexpr KeywordKind kKeywords[] = {
    {"disable-line", DirectiveKind::DisableLine},
    {"disable-next-line", DirectiveKind::DisableNextLine},
    {"disable", DirectiveKind::Disable},
    {"enable", DirectiveKind::Enable},
};

// The carriage return counts as a blank so that one left at the end of a comment does not become
// part of the last word or name.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

bool isSeparator(char c) {
    return isBlank(c) || c == ',';
}

std::size_t skipBlanks(std::string_view text, std::size_t pos) {
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    return pos;
}

// Where the free comment starts: a "--" that stands alone, after a blank; the end otherwise.
std::size_t freeCommentStart(std::string_view text, std::size_t from) {
    for (std::size_t pos = text.find(kFreeCommentMark, from); pos != std::string_view::npos;
         pos = text.find(kFreeCommentMark, pos + 1)) {
        const std::size_t after = pos + kFreeCommentMark.size();
        // Reading `pos - 1` needs a match past index 0; the caller starts the search behind the
        // prefix and the keyword, so a character always stands before it. `a -- b` holds a mark,
        // `a--b` does not, and neither does ` --- `: its first pair is followed by a dash, its
        // second comes after one.
        if (isBlank(text[pos - 1]) && (after == text.size() || isBlank(text[after]))) return pos;
    }
    return text.size();
}

// Tokens that hold no code: a line made of nothing else is passed over by disable-next-line.
bool holdsNoCode(TokenKind kind) {
    return kind == TokenKind::Newline || kind == TokenKind::LineComment ||
           kind == TokenKind::BlockComment || kind == TokenKind::RemKw ||
           kind == TokenKind::EndRemKw || kind == TokenKind::Eof;
}

// Offenses that no directive may silence.
bool isSilenceable(std::string_view rule) {
    return rule != FileInspector::SYNTAX_RULE && rule != FileInspector::UNREADABLE_RULE &&
           rule != SuppressionFilter::UNKNOWN_DIRECTIVE_RULE &&
           rule != SuppressionFilter::UNUSED_DIRECTIVE_RULE;
}

// One directive of a file with what the filter needs while it walks the offenses.
struct FileDirective {
    SuppressionDirective directive;
    int line = 0;
    int column = 0;      // of the comment's "'"
    int targetLine = 0;  // the line silenced by a line directive
    // True when no list was written. A list with nothing but unknown names leaves this false and
    // `names` empty, so such a directive covers no rule.
    bool everyRule = false;
    std::vector<std::string> names;  // the known names, lower case
    std::size_t start = 0;           // of "knurl:" in the comment
    std::string written;             // from "knurl:" to the end of the list
    bool used = false;

    bool covers(std::string_view rule) const {
        if (everyRule) return true;
        return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
            return DirectiveNameCovers(name, rule);
        });
    }
    bool isLineDirective() const {
        return directive.kind == DirectiveKind::DisableLine ||
               directive.kind == DirectiveKind::DisableNextLine;
    }
};

int nextCodeLine(const TLexer& lexer, int index) {
    for (int i = index + 1; i < lexer.NumTokens(); ++i)
        if (!holdsNoCode(lexer.KindOf(i))) return lexer.GetToken(i)->line;
    return 0;
}

// Where "knurl:" starts when a "'" of the comment (its first, or one further on, so that a
// directive can be appended to a comment) is followed by blanks and "knurl:"; npos otherwise.
std::size_t directiveStart(std::string_view comment) {
    // Text that does not open with `'` is turned away at once. In `' note ' knurl:disable-line`
    // the first `'` is followed by `note`, so the search goes on to the second and returns 9.
    for (std::size_t quote = comment.starts_with('\'') ? 0 : std::string_view::npos;
         quote != std::string_view::npos; quote = comment.find('\'', quote + 1)) {
        const std::size_t pos = skipBlanks(comment, quote + 1);
        // `pos` is at most the comment's length, the largest start substr accepts, so a comment
        // ending in `'` gives an empty piece and no match.
        if (comment.substr(pos, kPrefix.size()) == kPrefix) return pos;
    }
    return std::string_view::npos;
}

}  // namespace

// `directive` and `unknown` are never both set, and both stay empty when no prefix is found.
ParsedComment ParseDirectiveComment(std::string_view comment) {
    ParsedComment parsed;
    const std::size_t start = directiveStart(comment);
    if (start == std::string_view::npos) return parsed;
    std::size_t pos = start;
    pos += kPrefix.size();
    const std::size_t wordStart = pos;
    // Only a blank ends the word: `knurl:disable,style` is one unknown word, and so is a bare
    // `knurl:`.
    while (pos < comment.size() && !isBlank(comment[pos]))
        ++pos;
    const std::string_view word = comment.substr(wordStart, pos - wordStart);
    const auto known = std::find_if(std::begin(kKeywords), std::end(kKeywords),
                                    [&](const KeywordKind& k) { return k.keyword == word; });
    if (known == std::end(kKeywords)) {
        parsed.unknown = UnknownDirective{std::string(comment.substr(start, pos - start)), start};
        return parsed;
    }

    SuppressionDirective directive;
    directive.kind = known->kind;
    directive.keyword = std::string(word);
    // Moves on only when a name is taken, so trailing separators stay outside. In `'
    // knurl:disable-line a, b -- why` it is 20 after the keyword, 22 after `a` and 25 after `b`,
    // while the free comment starts at 26.
    directive.listEnd = pos;
    const std::size_t listStop = freeCommentStart(comment, pos);
    while (pos < listStop) {
        while (pos < listStop && isSeparator(comment[pos]))
            ++pos;
        const std::size_t nameStart = pos;
        while (pos < listStop && !isSeparator(comment[pos]))
            ++pos;
        // Separators at the end of the list lead straight to `listStop` and leave no name; the
        // loop's own test then ends it.
        if (pos == nameStart) continue;
        directive.names.push_back(
            {std::string(comment.substr(nameStart, pos - nameStart)), nameStart});
        directive.listEnd = pos;
    }
    parsed.directive = std::move(directive);
    return parsed;
}

std::optional<SuppressionDirective> FindLineDirective(std::string_view line) {
    bool inString = false;
    for (std::size_t pos = 0; pos < line.size(); ++pos) {
        if (line[pos] == '"') inString = !inString;
        if (inString || line[pos] != '\'') continue;
        // The first `'` outside a string opens the comment, so this answer is final; any later `'`
        // has been tried inside the call. An unknown word comes back as no directive.
        std::optional<SuppressionDirective> directive =
            ParseDirectiveComment(line.substr(pos)).directive;
        if (!directive) return directive;
        // The offsets were counted from the comment's `'`; a name at 21 in a comment that starts
        // at 10 stands at 31 in the line.
        for (SuppressionDirective::Name& name : directive->names)
            name.position += pos;
        directive->listEnd += pos;
        return directive;
    }
    return std::nullopt;
}

bool DirectiveNameCovers(std::string_view name, std::string_view rule) {
    const std::string lowName = AsciiLowered(name);
    if (lowName == kAll) return true;
    const std::string lowRule = AsciiLowered(rule);
    if (lowName == lowRule) return true;
    // The name must end right at a slash: `style` covers `style/space_after_comma` but not
    // `styles/x`. The length test comes first and keeps the index below in range.
    return lowRule.size() > lowName.size() && lowRule.starts_with(lowName) &&
           lowRule[lowName.size()] == '/';
}

SuppressionFilter::SuppressionFilter(std::vector<std::string> ruleNames,
                                     bool reportUnusedDirectives)
    : _reportUnused(reportUnusedDirectives) {
    // These names can be written in a list without being reported as unknown, though isSilenceable
    // still keeps their offenses from being silenced.
    ruleNames.push_back(std::string(FileInspector::SYNTAX_RULE));
    ruleNames.push_back(std::string(FileInspector::UNREADABLE_RULE));
    ruleNames.push_back(std::string(UNKNOWN_DIRECTIVE_RULE));
    ruleNames.push_back(std::string(UNUSED_DIRECTIVE_RULE));
    for (const std::string& name : ruleNames) {
        _ruleNames.push_back(AsciiLowered(name));
        // `lint/unused_directive` gives `lint`; a name without a slash is taken whole and becomes
        // a category of its own.
        const std::string category = _ruleNames.back().substr(0, _ruleNames.back().find('/'));
        if (std::find(_categories.begin(), _categories.end(), category) == _categories.end())
            _categories.push_back(category);
    }
}

bool SuppressionFilter::isKnownName(std::string_view name) const {
    const std::string low = AsciiLowered(name);
    if (low == kAll) return true;
    return std::find(_ruleNames.begin(), _ruleNames.end(), low) != _ruleNames.end() ||
           std::find(_categories.begin(), _categories.end(), low) != _categories.end();
}

void SuppressionFilter::filter(const SourceFile& file, const TLexer& lexer, OffenseList& offenses,
                               OffenseList* withheld) {
    // The lexer scanned the file's text: where the text holds no prefix, no comment holds a
    // directive, and the tokens need no walk.
    if (std::string_view(file.source()).find(kPrefix) == std::string_view::npos) return;
    std::vector<FileDirective> directives;
    std::vector<std::unique_ptr<Offense>> own;  // the directives' own offenses
    auto reportAt = [&](std::string_view rule, int line, int column, std::size_t length,
                        std::string message) {
        auto offense = std::make_unique<Offense>(
            file.info(), std::string(rule), Severity::Convention, std::move(message),
            Location{line, column, static_cast<int>(length), Shown::StoredLine});
        offense->sourceLine = file.sharedLine(line - 1);
        own.push_back(std::move(offense));
    };

    for (int i = 0; i < lexer.NumTokens(); ++i) {
        if (lexer.KindOf(i) != TokenKind::LineComment) continue;
        const TokenRef token = lexer.GetToken(i);
        if (!token->_from() || !token->_to()) continue;
        const std::string_view text(token->_from(),
                                    static_cast<std::size_t>(token->_to() - token->_from()));
        if (text.find(kPrefix) == std::string_view::npos) continue;
        ParsedComment parsed = ParseDirectiveComment(text);
        if (parsed.unknown) {
            reportAt(UNKNOWN_DIRECTIVE_RULE, token->line,
                     token->column + static_cast<int>(parsed.unknown->position),
                     parsed.unknown->word.size(),
                     "Unknown directive `" + parsed.unknown->word + "`");
            continue;
        }
        // The prefix may stand in the comment without following a `'`, as in `' see
        // knurl:disable`; that is ordinary text.
        if (!parsed.directive) continue;
        FileDirective entry;
        entry.line = token->line;
        entry.column = token->column;
        entry.start = directiveStart(text);
        // Taken from the list as written, before unknown names drop out; otherwise a directive
        // with a single misspelled name would silence every rule.
        entry.everyRule = parsed.directive->names.empty();
        for (const SuppressionDirective::Name& name : parsed.directive->names) {
            if (isKnownName(name.text)) {
                entry.names.push_back(AsciiLowered(name.text));
                continue;
            }
            reportAt(UNKNOWN_DIRECTIVE_RULE, token->line,
                     token->column + static_cast<int>(name.position), name.text.size(),
                     "Unknown rule or category `" + name.text +
                         "` in a knurl:" + parsed.directive->keyword + " directive");
        }
        entry.targetLine = parsed.directive->kind == DirectiveKind::DisableNextLine
                               ? nextCodeLine(lexer, i)
                               : token->line;
        entry.written =
            std::string(text.substr(entry.start, parsed.directive->listEnd - entry.start));
        entry.directive = std::move(*parsed.directive);
        directives.push_back(std::move(entry));
    }
    // A comment with an unknown word adds to `own` but not to `directives`, so both are tested;
    // with only the second test its offense would be lost.
    if (directives.empty() && own.empty()) return;

    // Line and block directives are weighed apart: a matching line directive silences the offense
    // even where an `enable` is the deciding block. Each matching line directive is marked used,
    // but of the blocks only the deciding `disable`.
    auto silenced = [&](const Offense& offense) {
        if (!isSilenceable(offense.rule.str())) return false;
        bool silent = false;
        FileDirective* deciding = nullptr;
        for (FileDirective& d : directives) {
            if (d.isLineDirective()) {
                if (d.targetLine == offense.line && d.covers(offense.rule.str())) {
                    d.used = true;
                    silent = true;
                }
                continue;
            }
            // Directives come in line order; the last block directive that names the rule at
            // or before the offense's line decides.
            if (d.line > offense.line) continue;
            if (d.covers(offense.rule.str())) deciding = &d;
        }
        if (deciding && deciding->directive.kind == DirectiveKind::Disable) {
            deciding->used = true;
            silent = true;
        }
        return silent;
    };
    withhold(offenses, withheld, Withheld::InSource, silenced);

    if (_reportUnused) {
        for (const FileDirective& d : directives) {
            // An `enable` is never marked used, so it would be reported each time without this
            // test.
            if (d.used || d.directive.kind == DirectiveKind::Enable) continue;
            if (!d.everyRule && d.names.empty()) continue;  // its names were reported already
            reportAt(UNUSED_DIRECTIVE_RULE, d.line, d.column + static_cast<int>(d.start),
                     d.written.size(),
                     "Unused directive `" + d.written + "`: it silenced no offense");
        }
    }
    // Unknown names and words come first, in token order, then the unused directives; nothing here
    // sorts them in among the other offenses by line.
    for (auto& offense : own)
        offenses.push_back(std::move(offense));
}
