// The manual page and the shell completions, held against the options that --help lists, and the
// completions run in the shells they are written for.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run_knurl.h"

namespace {

const std::filesystem::path kSourceDir = KNURL_SOURCE_DIR;

struct HelpOption {
    std::string longName;   // without the leading "--"
    std::string shortName;  // the letter, or empty
};

// Every option the help text names: the table rows "  -c  --config  ..." and any "--name"
// elsewhere in it (the usage line).
std::vector<HelpOption> helpOptions() {
    const KnurlRun help = runKnurl(kSourceDir.string(), {"--help"});
    EXPECT_EQ(help.status, 0);
    std::vector<HelpOption> options;
    std::set<std::string> seen;
    const std::regex row(R"(^\s+-([A-Za-z0-9]?)\s+--([A-Za-z][A-Za-z0-9-]*))");
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, row) && seen.insert(m[2]).second)
            options.push_back({m[2], m[1]});
    }
    const std::regex anyLong(R"(--([A-Za-z][A-Za-z0-9-]*))");
    for (std::sregex_iterator it(help.out.begin(), help.out.end(), anyLong), end; it != end; ++it)
        if (seen.insert((*it)[1]).second) options.push_back({(*it)[1], ""});
    return options;
}

bool isNameByte(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
}

// True when `word` stands in `text` on its own, not as a piece of a longer option or name.
bool mentions(const std::string& text, const std::string& word) {
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const bool before = at > 0 && isNameByte(text[at - 1]);
        const std::size_t after = at + word.size();
        if (!before && (after == text.size() || !isNameByte(text[after]))) return true;
    }
    return false;
}

// The manual page as it reads: roff writes a minus sign as "\-".
std::string manPageText() {
    std::string text = readWhole(kSourceDir / "man/knurl.1");
    for (std::size_t at = text.find("\\-"); at != std::string::npos; at = text.find("\\-", at))
        text.erase(at, 1);
    return text;
}

bool haveCommand(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell script with `args` as its positional parameters, in `directory`. fish takes the
// arguments after the script as $argv; the other shells take the first one as $0.
KnurlRun runScript(const std::string& shell, const std::string& directory,
                   const std::string& script, const std::vector<std::string>& args = {}) {
    std::vector<std::string> all{"-c", script};
    if (shell != "fish") all.push_back("_");
    all.insert(all.end(), args.begin(), args.end());
    return runKnurlBinary(shell, directory, all);
}

std::vector<std::string> sortedWords(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    std::sort(words.begin(), words.end());
    return words;
}

// A directory to complete inputs in: BlitzMax sources, another file and two folders.
struct InputTree : ScratchDir {
    InputTree() {
        file("main.bmx");
        file("OLD.BMX");
        file("notes.txt");
        dir("src");
        dir("mod");
    }
};

TEST(DocumentationTest, ManPageDescribesEveryOptionOfTheHelp) {
    const std::string man = manPageText();
    const std::vector<HelpOption> options = helpOptions();
    ASSERT_GE(options.size(), 9u) << "the help text lists the options";
    for (const HelpOption& option : options) {
        EXPECT_TRUE(mentions(man, "--" + option.longName)) << "--" << option.longName;
        if (!option.shortName.empty()) {
            EXPECT_TRUE(mentions(man, "-" + option.shortName)) << "-" << option.shortName;
        }
    }
}

TEST(DocumentationTest, CompletionsOfferEveryOptionOfTheHelp) {
    struct Completion {
        const char* file;
        const char* longForm;   // how the file names a long option, before the name
        const char* shortForm;  // ... and a short one
    };
    const Completion kCompletions[] = {
        {"completions/knurl.bash", "--", "-"},
        {"completions/_knurl", "--", "-"},
        {"completions/knurl.fish", "-l ", "-s "},
    };
    const std::vector<HelpOption> options = helpOptions();
    for (const Completion& c : kCompletions) {
        const std::string text = readWhole(kSourceDir / c.file);
        ASSERT_FALSE(text.empty()) << c.file;
        for (const HelpOption& option : options) {
            EXPECT_TRUE(mentions(text, c.longForm + option.longName))
                << c.file << ": " << option.longName;
            if (!option.shortName.empty()) {
                EXPECT_TRUE(mentions(text, c.shortForm + option.shortName))
                    << c.file << ": " << option.shortName;
            }
        }
    }
}

TEST(DocumentationTest, ManPageFormatsWithoutWarnings) {
    const std::string page = (kSourceDir / "man/knurl.1").string();
    struct Checker {
        const char* tool;
        std::vector<std::string> args;
    };
    const Checker kCheckers[] = {
        {"groff", {"-ww", "-z", "-man", page}},
        {"mandoc", {"-T", "lint", "-W", "all", page}},
    };
    int ran = 0;
    for (const Checker& checker : kCheckers) {
        if (!haveCommand(checker.tool)) continue;
        ++ran;
        const KnurlRun run = runKnurlBinary(checker.tool, kSourceDir.string(), checker.args);
        EXPECT_EQ(run.status, 0) << checker.tool;
        EXPECT_EQ(run.out + run.err, "") << checker.tool;
    }
    if (ran == 0) GTEST_SKIP() << "neither groff nor mandoc is installed";
}

// The version is written once, in CMakeLists.txt; the changelog is history written by hand, so its
// newest entry must be caught when a release forgets it.
TEST(DocumentationTest, ChangelogAndManPageNameTheVersionThatKnurlPrints) {
    const KnurlRun version = runKnurl(kSourceDir.string(), {"--version"});
    ASSERT_EQ(version.status, 0);
    const std::string printed = version.out.substr(0, version.out.find_first_of("\r\n"));
    const std::string changelog = readWhole(kSourceDir / "packaging/changelog");
    EXPECT_EQ(changelog.substr(0, changelog.find('\n')),
              "knurl (" + printed + ") unstable; urgency=medium");
    const std::string page =
        readWhole(std::filesystem::path(KNURL_BINARY).parent_path() / "man/knurl.1");
    const std::string title = page.substr(0, page.find('\n'));
    EXPECT_TRUE(title.starts_with(".TH KNURL 1 ")) << title;
    EXPECT_NE(title.find(" \"knurl " + printed + "\" "), std::string::npos) << title;
}

// The bash function, given the words of a command line with the cursor in the last one, as bash
// splits them ("--format=js" is "--format" "=" "js").
TEST(ShellCompletionTest, BashCompletesOptionsValuesAndInputs) {
    if (!haveCommand("bash")) GTEST_SKIP() << "bash is not installed";
    struct Case {
        std::vector<std::string> words;
        const char* expected;  // the candidates, sorted, space-separated
    };
    const Case kCases[] = {
        {{"knurl", "--for"}, "--format="},
        {{"knurl", "--fi"}, "--fix"},
        {{"knurl", "--format", "="}, "github gcc json sarif simple"},
        {{"knurl", "--format", "=", "s"}, "sarif simple"},
        {{"knurl", "--format", ""}, "gcc github json sarif simple"},
        {{"knurl", "-f", "j"}, "json"},
        {{"knurl", "--color", "=", ""}, "always auto never"},
        {{"knurl", "--fail-level", ""}, "convention error"},
        {{"knurl", ""}, "OLD.BMX main.bmx mod src"},
        {{"knurl", "--input", "=", "m"}, "main.bmx mod"},
        {{"knurl", "--mod-path", "=", ""}, "mod src"},
        {{"knurl", "-m", ""}, "mod src"},
        {{"knurl", "--config", "=", "n"}, "notes.txt"},
    };
    const std::string script = "source " +
                               shellQuote((kSourceDir / "completions/knurl.bash").string()) +
                               R"( || exit 9
COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _knurl; printf '%s\n' "${COMPREPLY[@]}")";
    InputTree tree;
    for (const Case& c : kCases) {
        std::string line;
        for (const std::string& w : c.words)
            line += w + ' ';
        const KnurlRun run = runScript("bash", tree.root(), script, c.words);
        EXPECT_EQ(run.status, 0) << line << run.err;
        std::vector<std::string> expected = sortedWords(c.expected);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sortedWords(run.out), expected) << line;
    }
}

TEST(ShellCompletionTest, FishCompletesOptionsValuesAndInputs) {
    if (!haveCommand("fish")) GTEST_SKIP() << "fish is not installed";
    struct Case {
        const char* line;
        const char* expected;
    };
    const Case kCases[] = {
        {"knurl --form", "--format"},
        {"knurl --format=",
         "--format=gcc --format=github --format=json --format=sarif --format=simple"},
        {"knurl -f j", "json"},
        {"knurl --color ", "always auto never"},
        {"knurl --fail-level=e", "--fail-level=error"},
        {"knurl ", "OLD.BMX main.bmx mod/ src/"},
        {"knurl --input=m", "--input=main.bmx --input=mod/"},
        {"knurl --mod-path=", "--mod-path=mod/ --mod-path=src/"},
    };
    const std::string script = "source " +
                               shellQuote((kSourceDir / "completions/knurl.fish").string()) +
                               "; or exit 9; complete -C $argv[1] | cut -f1";
    InputTree tree;
    for (const Case& c : kCases) {
        const KnurlRun run = runScript("fish", tree.root(), script, {c.line});
        EXPECT_EQ(run.status, 0) << c.line << run.err;
        EXPECT_EQ(sortedWords(run.out), sortedWords(c.expected)) << c.line;
    }
}

// zsh completes only inside its line editor; here the function must parse and compinit must bind
// it to knurl.
TEST(ShellCompletionTest, ZshBindsTheCompletionToKnurl) {
    if (!haveCommand("zsh")) GTEST_SKIP() << "zsh is not installed";
    const std::string dir = (kSourceDir / "completions").string();
    const KnurlRun syntax = runScript("zsh", dir, "zsh -n _knurl");
    EXPECT_EQ(syntax.status, 0) << syntax.err;
    ScratchDir home;
    const KnurlRun bound =
        runScript("zsh", dir,
                  "ZDOTDIR=$1; fpath=($2 $fpath); autoload -U compinit; compinit -u -d $1/dump; "
                  "print -r -- $_comps[knurl]",
                  {home.root(), dir});
    EXPECT_EQ(bound.out, "_knurl\n") << bound.err;
}

}  // namespace
