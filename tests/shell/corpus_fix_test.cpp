// --fix over a copy of the real corpus: afterwards nothing fixable is left but what the rules
// leave alone on purpose, a second --fix changes nothing, and every file still reads as the same
// tokens with the same line ends and the same bytes above 127, and holds the same strings and
// comments as a reading of its own, independent of knurl's scanner, finds them.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/ascii_text.h"
#include "lexer/t_lexer.h"
#include "lexer/t_token.h"
#include "run_knurl.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// The corpus lives beside the repository's checkout; a build elsewhere has none.
fs::path corpusDirectory() {
    for (const fs::path& candidate : {fs::path(KNURL_SOURCE_DIR) / "../shared/corpus",
                                      fs::path(KNURL_SOURCE_DIR) / "../../shared/corpus"})
        if (fs::is_directory(candidate)) return fs::canonical(candidate);
    return {};
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer build is many times slower: every eighth source is enough there.
constexpr std::size_t kEvery = 8;
#else
constexpr std::size_t kEvery = 1;
#endif

// Copies the corpus's sources (every kEvery-th in path order) to `target`; their paths relative
// to it.
std::vector<std::string> copySources(const fs::path& corpus, const fs::path& target) {
    std::vector<fs::path> sources;
    for (const auto& entry : fs::recursive_directory_iterator(corpus))
        if (entry.is_regular_file() && AsciiLowered(entry.path().extension().string()) == ".bmx")
            sources.push_back(fs::relative(entry.path(), corpus));
    std::sort(sources.begin(), sources.end());
    std::vector<std::string> copied;
    for (std::size_t i = 0; i < sources.size(); i += kEvery) {
        fs::create_directories((target / sources[i]).parent_path());
        fs::copy_file(corpus / sources[i], target / sources[i]);
        // The corpus is read-only, and --fix leaves a file without write permission alone.
        fs::permissions(target / sources[i], fs::perms::owner_write, fs::perm_options::add);
        copied.push_back(sources[i].generic_string());
    }
    return copied;
}

std::map<std::string, std::string> readAll(const ScratchDir& dir,
                                           const std::vector<std::string>& files) {
    std::map<std::string, std::string> contents;
    for (const std::string& file : files)
        contents[file] = dir.read(file);
    return contents;
}

// The lines split after each line feed: their ends (with or without a carriage return, or none)
// must survive a fix exactly.
std::vector<std::string> lineEnds(std::string_view text) {
    std::vector<std::string> ends;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t lineFeed = text.find('\n', from);
        const std::size_t end = lineFeed == std::string_view::npos ? text.size() : lineFeed + 1;
        const std::string_view line = text.substr(from, end - from);
        ends.push_back(line.ends_with("\r\n") ? "CRLF" : line.ends_with('\n') ? "LF" : "none");
        from = end;
    }
    return ends;
}

std::string highBytes(std::string_view text) {
    std::string high;
    for (char c : text)
        if (static_cast<unsigned char>(c) > 127) high += c;
    return high;
}

// A comment's text without the blanks that end its lines, and without line feeds at its start
// (trailing whitespace is fixed in comments too).
std::string commentWithoutLineEndBlanks(std::string_view text) {
    std::string kept;
    std::string blanks;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            blanks += c;
            continue;
        }
        if (c != '\n') kept += blanks;
        blanks.clear();
        kept += c;
    }
    kept.erase(0, kept.find_first_not_of('\n'));
    return kept;
}

std::string lexed(const std::string& bytes, TLexer& lexer) {
    // The inspector's view of the bytes: no byte-order mark, no carriage returns, zero bytes as
    // line ends, a final line feed.
    std::string text;
    std::string_view data = bytes;
    if (data.starts_with("\xEF\xBB\xBF")) data.remove_prefix(3);
    for (char c : data)
        if (c != '\r') text += c == '\0' ? '\n' : c;
    if (!text.empty() && text.back() != '\n') text += '\n';
    lexer.InitWithSource(text);
    lexer.Run();
    return text;
}

bool declaresName(const TLexer& lexer, int index) {
    const TokenRef before = lexer.GetToken(index - 1);
    if (!before) return false;
    return before->kind == TokenKind::ConstKw || before->kind == TokenKind::MethodKw ||
           (before->kind == TokenKind::Id && EqualsIgnoringCase(before->ToString(), "field"));
}

// Empty when the fixed file reads as the same tokens; otherwise what differs.
std::string tokenDifference(const std::string& before, const std::string& after) {
    TLexer a;
    TLexer b;
    lexed(before, a);
    lexed(after, b);
    if (a.GetError().empty() != b.GetError().empty()) return "lexical error appeared or went";
    if (a.NumTokens() != b.NumTokens()) return "token count";
    for (int i = 0; i < a.NumTokens(); ++i) {
        const TToken& x = *a.GetToken(i);
        const TToken& y = *b.GetToken(i);
        const std::string where = " at " + std::to_string(x.line) + ":" + std::to_string(x.column);
        if (x.kind != y.kind) return "kind" + where;
        if (x.ToString() == y.ToString()) continue;
        const bool comment = x.kind == TokenKind::LineComment || x.kind == TokenKind::BlockComment;
        if (comment &&
            commentWithoutLineEndBlanks(x.ToString()) == commentWithoutLineEndBlanks(y.ToString()))
            continue;
        // Only a declared constant, method or field name may change, and only its letter case.
        if (x.kind == TokenKind::Id && declaresName(a, i) &&
            EqualsIgnoringCase(x.ToString(), y.ToString()))
            continue;
        return "text `" + std::string(x.ToString()) + "` -> `" + std::string(y.ToString()) + "`" +
               where;
    }
    return {};
}

// The comments and strings of a source as the BlitzMax compiler's toker finds them, read here on
// its own, without knurl's scanner, so that a fault the two share cannot hide: a quote opens a
// string to the next quote or the end of its line, three quotes a string to the next three, an
// apostrophe a comment to the end of its line, and the word Rem a comment up to the next line
// whose first word begins with EndRem or End Rem (the rest of that line is no code either).
struct Literal {
    bool comment;
    std::string text;
};

bool isWordByte(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::size_t lineEnd(std::string_view text, std::size_t from) {
    const std::size_t at = text.find('\n', from);
    return at == std::string_view::npos ? text.size() : at;
}

// Where the Rem block whose text starts at `from` is closed: the start of its closing line's
// first word, or the end of the text.
std::size_t remBlockEnd(std::string_view text, std::size_t from) {
    for (std::size_t line = lineEnd(text, from); line < text.size();
         line = lineEnd(text, line + 1)) {
        std::size_t first = line + 1;
        while (first < text.size() && (text[first] == ' ' || text[first] == '\t'))
            ++first;
        std::string start(text.substr(first, 7));
        for (char& c : start)
            c = AsciiLower(c);
        if (start.starts_with("endrem") || start.starts_with("end rem")) return first;
    }
    return text.size();
}

std::vector<Literal> literals(std::string_view text) {
    std::vector<Literal> found;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (text.substr(i, 3) == R"(""")") {
            const std::size_t close = text.find(R"(""")", i + 3);
            const std::size_t end = close == std::string_view::npos ? text.size() : close + 3;
            found.push_back({false, std::string(text.substr(i, end - i))});
            i = end;
        } else if (c == '"') {
            std::size_t end = i + 1;
            while (end < text.size() && text[end] != '"' && text[end] != '\n')
                ++end;
            if (end < text.size() && text[end] == '"') ++end;
            found.push_back({false, std::string(text.substr(i, end - i))});
            i = end;
        } else if (c == '\'') {
            const std::size_t end = lineEnd(text, i);
            found.push_back({true, std::string(text.substr(i, end - i))});
            i = end;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            std::size_t end = i;
            while (end < text.size() && isWordByte(text[end]))
                ++end;
            if (end - i == 3 && EqualsIgnoringCase(text.substr(i, 3), "rem")) {
                const std::size_t close = remBlockEnd(text, end);
                found.push_back({true, std::string(text.substr(end, close - end))});
                // The rest of the closing line is passed over, as the compiler does.
                end = lineEnd(text, close);
            }
            i = end;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
                ++i;
        } else {
            ++i;
        }
    }
    return found;
}

// A comment as the trailing-whitespace fix may leave it: no blanks or tabs before a line end.
std::string withoutBlanksBeforeLineEnds(std::string_view text) {
    std::string kept;
    for (std::size_t from = 0; from <= text.size();) {
        const std::size_t end = lineEnd(text, from);
        std::string_view line = text.substr(from, end - from);
        const bool carriageReturn = line.ends_with('\r');
        if (carriageReturn) line.remove_suffix(1);
        const std::size_t last = line.find_last_not_of(" \t");
        kept += line.substr(0, last == std::string_view::npos ? 0 : last + 1);
        if (carriageReturn) kept += '\r';
        if (end == text.size()) break;
        kept += '\n';
        from = end + 1;
    }
    return kept;
}

// Empty when the fixed file holds the same strings and the same comments (but for blanks at the
// ends of their lines); otherwise the first that differs.
std::string literalDifference(std::string_view before, std::string_view after) {
    const std::vector<Literal> a = literals(before);
    const std::vector<Literal> b = literals(after);
    if (a.size() != b.size())
        return std::to_string(a.size()) + " strings and comments became " +
               std::to_string(b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        const bool same = a[i].comment == b[i].comment &&
                          (a[i].comment ? withoutBlanksBeforeLineEnds(a[i].text) ==
                                              withoutBlanksBeforeLineEnds(b[i].text)
                                        : a[i].text == b[i].text);
        if (!same) return "`" + a[i].text + "` -> `" + b[i].text + "`";
    }
    return {};
}

struct Listed {
    std::string file;
    int column = 0;
    std::string message;
    std::string excerpt;
};

// The offenses of a simple listing, each with the line after its heading.
std::vector<Listed> listed(const std::string& out) {
    std::vector<Listed> offenses;
    std::vector<std::string> lines;
    for (std::size_t from = 0; from < out.size();) {
        const std::size_t end = out.find('\n', from);
        lines.push_back(out.substr(from, end - from));
        from = end == std::string::npos ? out.size() : end + 1;
    }
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string& line = lines[i];
        std::size_t mark = line.find(": C: ");
        if (mark == std::string::npos) mark = line.find(": E: ");
        const std::size_t first = line.find(':');
        if (mark == std::string::npos || first == std::string::npos) continue;
        const std::size_t second = line.find(':', first + 1);
        Listed offense;
        offense.file = line.substr(0, first);
        offense.column = std::atoi(line.c_str() + second + 1);
        offense.message = line.substr(mark + 2);
        offense.excerpt = lines[i + 1];
        offenses.push_back(offense);
    }
    return offenses;
}

bool onlyBlanks(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

// Why a fixable offense may still be listed after --fix; "" when nothing excuses it.
std::string excuse(const Listed& offense, const std::set<std::string>& filesThatDoNotScan) {
    if (filesThatDoNotScan.count(offense.file)) return "lexical error";
    const std::string_view excerpt = offense.excerpt;
    const std::size_t at = std::size_t(offense.column - 1);
    if (offense.message == "C: Space missing after comma")
        return at < excerpt.size() && onlyBlanks(excerpt.substr(at + 1)) ? "comma at line end" : "";
    if (offense.message.starts_with("C: Space missing from around `")) {
        if (at >= excerpt.size()) return "";
        if (onlyBlanks(excerpt.substr(0, at)) || onlyBlanks(excerpt.substr(at + 1)))
            return "operator at line end";
        return "";
    }
    return "";
}

bool fixable(const std::string& message) {
    for (const char* start :
         {"C: Trailing whitespace", "C: Space missing after comma", "C: Space missing from around",
          "C: Constant name", "C: First letter of method name", "C: First letter of field name"})
        if (message.starts_with(start)) return true;
    return false;
}

// "1385 files inspected, 82071 offenses detected, 70614 corrected": the two counts.
std::pair<long, long> summaryCounts(const std::string& out) {
    const std::size_t last = out.rfind(" files inspected, ");
    long detected = 0;
    long corrected = 0;
    if (last != std::string::npos)
        std::sscanf(out.c_str() + last, " files inspected, %ld offenses detected, %ld corrected",
                    &detected, &corrected);
    return {detected, corrected};
}

TEST(CorpusFix, FixesWhatIsSafeAndNeverChangesWhatTheCodeSays) {
    const fs::path corpus = corpusDirectory();
    if (corpus.empty()) GTEST_SKIP() << "no corpus beside the checkout";
    ScratchDir dir;
    const std::vector<std::string> files = copySources(corpus, dir.root());
    const std::map<std::string, std::string> before = readAll(dir, files);

    const KnurlRun fix = runKnurl(dir.root(), {"--nologo", "--fix", "--unsafe-fixes", "."});
    EXPECT_EQ(fix.status, 0) << fix.err;
    // The one UTF-16 source is inspected but left as it is.
    const std::string utf16 =
        "bmx-ng/brl.mod/stringbuilder.mod/doc/tstringbuilder_appendutf8string.bmx";
    const bool utf16Copied = std::find(files.begin(), files.end(), utf16) != files.end();
    EXPECT_EQ(fix.err, utf16Copied ? "Warning: " + dir.path(utf16) +
                                         ": UTF-16 text is not fixed; the file is left as it is\n"
                                   : "");
    const auto [detected, corrected] = summaryCounts(fix.out);
    std::printf("corpus (%zu files): %ld offenses detected, %ld corrected, %ld left\n",
                files.size(), detected, corrected, detected - corrected);
    EXPECT_GT(corrected, 0);

    const std::map<std::string, std::string> after = readAll(dir, files);
    int changedFiles = 0;
    for (const auto& [file, old] : before) {
        const std::string& now = after.at(file);
        if (now == old) continue;
        ++changedFiles;
        EXPECT_EQ(now.starts_with("\xEF\xBB\xBF"), old.starts_with("\xEF\xBB\xBF")) << file;
        EXPECT_EQ(lineEnds(now), lineEnds(old)) << file;
        EXPECT_EQ(highBytes(now), highBytes(old)) << file;
        EXPECT_EQ(tokenDifference(old, now), "") << file;
        EXPECT_EQ(literalDifference(old, now), "") << file;
    }
    EXPECT_GT(changedFiles, 0);

    // What is left of the fixable rules is what they leave alone on purpose.
    const KnurlRun inspect = runKnurl(dir.root(), {"--nologo", "."});
    const std::vector<Listed> left = listed(inspect.out);
    std::set<std::string> filesThatDoNotScan;
    for (const Listed& offense : left)
        if (offense.message.starts_with("E: ")) filesThatDoNotScan.insert(offense.file);
    std::map<std::string, int> excused;
    for (const Listed& offense : left) {
        if (!fixable(offense.message)) continue;
        const std::string why = excuse(offense, filesThatDoNotScan);
        EXPECT_NE(why, "") << offense.file << ":" << offense.column << ": " << offense.message
                           << "\n"
                           << offense.excerpt;
        ++excused[why];
    }
    for (const auto& [why, count] : excused)
        std::printf("left alone: %d (%s)\n", count, why.c_str());

    // A second --fix finds nothing more to change.
    const KnurlRun again = runKnurl(dir.root(), {"--nologo", "--fix", "--unsafe-fixes", "."});
    EXPECT_EQ(summaryCounts(again.out).second, 0);
    EXPECT_TRUE(readAll(dir, files) == after);
}

}  // namespace
