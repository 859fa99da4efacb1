// Suppression comments: which offenses each directive form silences, how lists, categories and
// "all" are read, what an unknown name or an unused directive reports, and where a directive is
// no directive (a string, a Rem block).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base_reporter.h"
#include "engine/base_rule.h"
#include "engine/file_inspector.h"
#include "engine/suppression.h"
#include "lexer/source_file.h"
#include "lexer/t_lexer.h"
#include "lexer/t_token.h"

namespace {

// Reports every identifier that is its word, on the identifier.
class WordRule : public BaseRule {
  public:
    WordRule(std::string ruleName, std::string word) : _word(std::move(word)) {
        name = std::move(ruleName);
        // The category is the part before the slash, "style" for "style/alpha". It is cut from
        // `name` because ruleName has already been moved from.
        category = name.substr(0, name.find('/'));
    }
    void checkToken(const TToken& token, const TLexer&, int, const SourceFile& file) override {
        // Only identifiers count, so a word inside a string literal is not found and the string
        // cases below see just the code around the literal.
        if (token.kind != TokenKind::Id) return;
        if (TToken::TextOf(token.kind, token._from(), token._to()) != _word) return;
        report(file, Severity::Convention, "found " + _word,
               {token.line, token.column, static_cast<int>(_word.size())});
    }

  private:
    std::string _word;
};

// Both lists keep the order in which the reporter received the offenses, which need not be line
// order: the offenses the filter adds come after those of the rules.
struct Inspection {
    std::vector<std::string> offenses;  // "line rule"
    std::vector<std::string> messages;  // "line:column:length rule: message" of directive offenses
};

// Runs the three word rules and the suppression filter over a text in memory and flattens the
// surviving offenses to strings, so a test can compare whole lists and the result refers to
// nothing local to this function.
Inspection inspect(const std::string& source, bool reportUnused = false) {
    WordRule alpha("style/alpha", "alpha");
    WordRule beta("lint/beta", "beta");
    WordRule gamma("metrics/gamma", "gamma");
    // These are the names a directive may use besides categories and "all". They must match the
    // rules created above, or a directive naming a real rule would be reported as unknown.
    SuppressionFilter suppression({"style/alpha", "lint/beta", "metrics/gamma"}, reportUnused);
    OffenseCollector reporter;
    // Declared last, so it is destroyed first: it is handed plain pointers to the rules, the
    // filter and the reporter, which are locals here and have to be alive while it inspects.
    FileInspector inspector;
    inspector.addRules({&alpha, &beta, &gamma}).addFilter(&suppression).setReporter(&reporter);
    // The SourceFile is a temporary that ends with this statement, so the loop below relies on the
    // offenses keeping their line, rule and message without it.
    inspector.inspect(SourceFile("t.bmx", "/tmp/t.bmx", source));
    Inspection result;
    for (const auto& o : reporter.offenses()) {
        result.offenses.push_back(std::to_string(o->line) + " " + o->rule.str());
        // The prefix picks out lint/unknown_directive and lint/unused_directive while leaving
        // lint/beta and lint/syntax aside. The length is the end column minus the start column, so
        // the end column is exclusive.
        if (o->rule.str().starts_with("lint/un"))
            result.messages.push_back(std::to_string(o->line) + ":" +
                                      std::to_string(o->byteColumn) + ":" +
                                      std::to_string(o->byteEndColumn - o->byteColumn) + " " +
                                      o->rule.str() + ": " + o->message.str());
    }
    return result;
}

using Lines = std::vector<std::string>;

struct Case {
    const char* what;
    const char* source;
    // Compared as a whole and in order, so an extra, missing or reordered offense fails the case.
    Lines expected;
};

TEST(SuppressionTest, EachFormSilencesWhatItNames) {
    const Case cases[] = {
        {"no directive", "alpha beta\n", {"1 style/alpha", "1 lint/beta"}},
        {"one rule", "alpha beta ' knurl:disable-line style/alpha\n", {"1 lint/beta"}},
        {"only its own line", "alpha ' knurl:disable-line style/alpha\nalpha\n", {"2 style/alpha"}},
        {"a list, blanks after commas",
         "alpha beta gamma ' knurl:disable-line style/alpha, lint/beta\n",
         {"1 metrics/gamma"}},
        {"a list without blanks",
         "alpha beta gamma ' knurl:disable-line lint/beta,metrics/gamma\n",
         {"1 style/alpha"}},
        {"a category", "alpha beta gamma ' knurl:disable-line style,metrics\n", {"1 lint/beta"}},
        {"all", "alpha beta gamma ' knurl:disable-line all\n", {}},
        {"no list is all", "alpha beta gamma 'knurl:disable-line\n", {}},
        {"letter case of names", "alpha beta ' knurl:disable-line Style/Alpha, LINT\n", {}},
        {"free comment after --",
         "alpha beta ' knurl:disable-line style/alpha -- a C binding, lint/beta stays\n",
         {"1 lint/beta"}},
        {"a directive alone on its line", "' knurl:disable-line\nalpha\n", {"2 style/alpha"}},
        {"next line",
         "' knurl:disable-next-line style/alpha\nalpha beta\nalpha\n",
         {"2 lint/beta", "3 style/alpha"}},
        {"next line holding code: blank, comment and Rem lines passed over",
         "alpha ' knurl:disable-next-line\n\n' note\nRem\ntext\nEnd Rem\nalpha\nalpha\n",
         {"1 style/alpha", "8 style/alpha"}},
        {"next line at the end of the file",
         "alpha\n' knurl:disable-next-line\n",
         {"1 style/alpha"}},
        {"disable to enable",
         "alpha\n' knurl:disable style/alpha\nalpha beta\n' knurl:enable style/alpha\nalpha\n",
         {"1 style/alpha", "3 lint/beta", "5 style/alpha"}},
        {"disable after code covers its own line", "alpha ' knurl:disable\nalpha\n", {}},
        {"disable to the end of the file",
         "alpha\n' knurl:disable\nalpha\nbeta\n",
         {"1 style/alpha"}},
        {"enable one rule inside disable all",
         "' knurl:disable all\nalpha beta\n' knurl:enable lint/beta\nalpha beta\n' knurl:enable\n"
         "alpha\n",
         {"4 lint/beta", "6 style/alpha"}},
        {"enable a category after disabling its rule",
         "' knurl:disable style/alpha\nalpha\n' knurl:enable style\nalpha\n",
         {"4 style/alpha"}},
        {"inside a string: no directive",
         "x = \"' knurl:disable-line\" + alpha\n",
         {"1 style/alpha"}},
        {"inside a Rem block: no directive",
         "Rem\n' knurl:disable\nEnd Rem\nalpha\n",
         {"4 style/alpha"}},
        {"appended to a comment",
         "alpha beta ' a note ' knurl:disable-line style\n",
         {"1 lint/beta"}},
        {"not after a quote: no directive", "alpha ' see knurl:disable-line\n", {"1 style/alpha"}},
        {"CR LF line ends",
         "alpha ' knurl:disable-line style/alpha\r\nalpha beta\r\n"
         "' knurl:disable-next-line lint/beta\r\nalpha beta\r\n",
         {"2 style/alpha", "2 lint/beta", "4 style/alpha"}},
        {"lexical errors are never silenced",
         "' knurl:disable all\nalpha\nx = \"open\n",
         {"3 lint/syntax"}},
    };
    // Unused directives are not asked for here, so a directive that silences nothing, like the one
    // at the end of the file, adds no entry to the expected list.
    for (const Case& c : cases)
        EXPECT_EQ(inspect(c.source).offenses, c.expected) << c.what;
}

TEST(SuppressionTest, UnknownNamesAreReportedAndTheKnownOnesStillApply) {
    // The misspelt name leaves alpha reported, while lint/beta after it in the same list is still
    // silenced.
    const Inspection typo = inspect("alpha beta ' knurl:disable-line style/alpah, lint/beta\n");
    EXPECT_EQ(typo.offenses, (Lines{"1 style/alpha", "1 lint/unknown_directive"}));
    // The range is the bad name alone: 10 characters of code, a blank, the quote, a blank, the 18
    // characters of the directive word and a blank put `style/alpah` at column 33, with length 11.
    EXPECT_EQ(typo.messages,
              (Lines{"1:33:11 lint/unknown_directive: Unknown rule or category `style/alpah` in a "
                     "knurl:disable-line directive"}));

    // A list of nothing but unknown names silences nothing: it is not "all".
    EXPECT_EQ(inspect("alpha ' knurl:disable-line stlye\n").offenses,
              (Lines{"1 style/alpha", "1 lint/unknown_directive"}));

    // The directive word has to match in full. Beginning with a valid word is not enough, so
    // nothing is silenced and the range covers the 19 characters of the word itself.
    const Inspection word = inspect("alpha ' knurl:disable-lines style/alpha\n");
    EXPECT_EQ(word.offenses, (Lines{"1 style/alpha", "1 lint/unknown_directive"}));
    EXPECT_EQ(word.messages, (Lines{"1:9:19 lint/unknown_directive: Unknown directive "
                                    "`knurl:disable-lines`"}));

    // The inspector's own rules and the directives' rules are names too, though never silenced.
    EXPECT_EQ(inspect("alpha ' knurl:disable-line style/alpha, lint/syntax\n").offenses, Lines{});
}

TEST(SuppressionTest, UnusedDirectivesAreReportedOnlyWhenAskedFor) {
    const char* source =
        "alpha ' knurl:disable-line lint/beta\n"        // silences nothing
        "alpha ' knurl:disable-line style/alpha\n"      // used
        "' knurl:disable-next-line lint/beta -- why\n"  // the next line has no beta
        "alpha\n"
        "' knurl:disable metrics\n"  // used further down
        "gamma\n"
        "' knurl:enable metrics\n"           // an enable never counts as unused
        "' knurl:disable style/nonsense\n";  // reported as unknown, not unused
    EXPECT_EQ(inspect(source).offenses,
              (Lines{"1 style/alpha", "4 style/alpha", "8 lint/unknown_directive"}));

    const Inspection asked = inspect(source, true);
    EXPECT_EQ(asked.messages,
              (Lines{"8:17:14 lint/unknown_directive: Unknown rule or category `style/nonsense` "
                     "in a knurl:disable directive",
                     "1:9:28 lint/unused_directive: Unused directive `knurl:disable-line "
                     "lint/beta`: it silenced no offense",
                     "3:3:33 lint/unused_directive: Unused directive `knurl:disable-next-line "
                     "lint/beta`: it silenced no offense"}));
}

TEST(SuppressionTest, FindLineDirectiveGivesTheListAndWhereToExtendIt) {
    struct LineCase {
        const char* line;
        bool found;
        Lines names;
        // Zero-based offset just past the last name, or past the directive word when there is no
        // list; further names can be inserted there.
        std::size_t listEnd;
    };
    // In the first line style/x takes offsets 31 to 37, so the list ends at 38, before the free
    // comment. The apostrophe in "it's" lies inside a string and must not be taken for the start
    // of a comment.
    const LineCase cases[] = {
        {"Print a,b ' knurl:disable-line style/x -- why", true, {"style/x"}, 38},
        {"Print \"it's\" ' knurl:disable-line a, b", true, {"a", "b"}, 38},
        {"' knurl:disable-next-line", true, {}, 25},
        {"Print a ' a note", false, {}, 0},
        {"Print \"' knurl:disable-line\"", false, {}, 0},
    };
    for (const LineCase& c : cases) {
        const std::optional<SuppressionDirective> d = FindLineDirective(c.line);
        ASSERT_EQ(d.has_value(), c.found) << c.line;
        // Lines without a directive have nothing more to compare; their names and listEnd in the
        // table are only fillers.
        if (!d) continue;
        Lines names;
        for (const auto& name : d->names) {
            names.push_back(name.text);
            // The position counts from the start of the whole line, not of the comment or the
            // list, so cutting the line there must give back the name.
            EXPECT_EQ(std::string_view(c.line).substr(name.position, name.text.size()), name.text);
        }
        EXPECT_EQ(names, c.names) << c.line;
        EXPECT_EQ(d->listEnd, c.listEnd) << c.line;
    }
    EXPECT_EQ(FindLineDirective("x ' knurl:disable-next-line all")->kind,
              DirectiveKind::DisableNextLine);
}

TEST(SuppressionTest, NamesCoverTheirRulesCategoriesAndAll) {
    EXPECT_TRUE(DirectiveNameCovers("all", "style/x"));
    EXPECT_TRUE(DirectiveNameCovers("STYLE", "style/x"));
    EXPECT_TRUE(DirectiveNameCovers("style/x", "Style/X"));
    // Names are compared whole up to letter case: neither the start of a category nor a rule name
    // that another one merely extends covers anything.
    EXPECT_FALSE(DirectiveNameCovers("sty", "style/x"));
    EXPECT_FALSE(DirectiveNameCovers("style/x", "style/xy"));
}

}  // namespace
