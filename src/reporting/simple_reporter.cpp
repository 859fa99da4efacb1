#include "reporting/simple_reporter.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "lexer/source_file.h"
#include "platform/console.h"
#include "reporting/console.h"
#include "reporting/console_sink.h"
#include "reporting/listing_excerpt.h"
#include "reporting/report_listing.h"

namespace {
// What a fix that --fix leaves alone would do: " [Unsafe fix: `Update` -> `update`]", the
// name around each edit of the line before and after it, or what it writes when no name is
// around it.
bool isNameByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::string unsafeFixMark(const Offense& offense) {
    const std::string_view line = offense.sourceLine.view();
    std::string shown;
    for (const Edit& edit : offense.fix) {
        const std::size_t at = edit.column > 0 ? std::size_t(edit.column - 1) : line.size();
        const std::size_t end = std::min(line.size(), at + std::size_t(std::max(edit.length, 0)));
        std::string text = "`" + edit.replacement + "`";
        if (edit.line == offense.line && at < line.size()) {
            std::size_t from = at;
            std::size_t to = end;
            while (from > 0 && isNameByte(line[from - 1]))
                --from;
            while (to < line.size() && isNameByte(line[to]))
                ++to;
            const std::string before(line.substr(from, to - from));
            const std::string after = std::string(line.substr(from, at - from)) + edit.replacement +
                                      std::string(line.substr(end, to - end));
            text = "`" + before + "` -> `" + after + "`";
        }
        shown += (shown.empty() ? "" : ", ") + text;
    }
    return " [Unsafe fix: " + shown + "]";
}
}  // namespace

namespace {

// The marker and colour of a severity: errors in bright red, conventions in yellow.
std::string_view severityMark(Severity severity) {
    return severity == Severity::Error ? "%RE%n: " : "%yC%n: ";
}

}  // namespace

void SimpleReporter::prepareScan() {
    // Plain text where the markup would only vanish: written as it is, no markup read.
    _terminal = ConsoleIsTerminal();
    _markup = _terminal || !ConsoleSink::Current().isPlain();
    _prepared = true;
}

void SimpleReporter::beforeScan(const std::vector<std::string>& files) {
    if (!_prepared) prepareScan();
    _scannedFileCount = static_cast<int>(files.size());
    write(_pluralize("Inspecting %d file", _scannedFileCount));
}

void SimpleReporter::addFile(FileReport& file, std::string rendered) {
    ConsoleWrite(file.hasOffenses ? "%YC%n" : ".");
    if (rendered.empty()) return;
    _listedFiles.push_back(ListedFile{file.rank, _listing.add(rendered)});
}

void SimpleReporter::afterScan(const RunResult& result) {
    PrintLine("");  // ends the line of progress marks
    PrintLine("");
    const bool found = result.offenses != 0;
    if (found) _displayOffenses();
    ConsoleWrite(_pluralize("%d file", _scannedFileCount) + " inspected");
    if (found) {
        ConsoleWrite(", ");
        const int count = static_cast<int>(result.offenses);
        if (!result.correcting) {
            ConsoleWrite("%R" + _pluralize("%d offense", count) + "%n detected");
        } else {
            ConsoleWrite("%R" + _pluralize("%d offense", count) + "%n detected, %G" +
                         std::to_string(result.corrected) + "%n corrected");
        }
    }
    if (const std::optional<std::size_t> leftOut = result.leftOutByBaseline)
        ConsoleWrite(", " + _pluralize("%d offense", static_cast<int>(*leftOut)) +
                     " left out by the baseline");
    ConsoleWriteLine("");
}

namespace {

// A line up to this many bytes is shown whole. The longest line of the real code knurl is
// tried on (1,541 files of BlitzMax modules, samples and tools) is 800 characters, long data
// tables included, so every real listing is unchanged; a longer line is most likely generated
// data, where showing the whole line under each of its many offenses would make the listing
// grow with the square of the line.
constexpr std::size_t kLongExcerpt = 4096;
// What a long line shows: this many characters either side of the mark, and at most this many
// of the mark itself, with kCut where the line was cut.
constexpr std::size_t kWindowContext = 80;
constexpr std::size_t kWindowMark = 160;
constexpr std::string_view kCut = "...";

struct Window {
    std::string text;
    int column = 0;
    int length = 0;
};

bool continuesCharacter(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The part of a long excerpt around the mark at `column` (from 1) of `length` characters, cut
// between characters, with the column and length measured again in it.
Window windowOf(std::string_view excerpt, int column, int length) {
    const std::size_t size = excerpt.size();
    const std::size_t start = std::min<std::size_t>(std::size_t(std::max(column, 1) - 1), size);
    const std::size_t mark = std::size_t(std::max(length, 0));
    std::size_t from = start > kWindowContext ? start - kWindowContext : 0;
    std::size_t to = std::min(size, start + std::min(mark, kWindowMark) + kWindowContext);
    while (from > 0 && continuesCharacter(excerpt[from]))
        --from;
    while (to < size && continuesCharacter(excerpt[to]))
        ++to;
    Window window;
    if (from > 0) window.text = kCut;
    const std::size_t shift = window.text.size();
    window.text.append(excerpt.substr(from, to - from));
    if (to < size) window.text.append(kCut);
    if (column != 0) window.column = int(start - from + shift) + 1;
    window.length = int(std::min(mark, to > start ? to - start : 0));
    return window;
}

// Appends to `row` the caret row under an excerpt as _highlightLocation describes it;
// `escaped` when control bytes in the excerpt are shown escaped. Nothing for a mark at or
// before the line's start.
void appendCaretRow(std::string& row, int column, int length, std::string_view excerpt,
                    bool escaped) {
    // 64-bit, so extreme positions cannot overflow.
    const std::int64_t marks = std::max(length, 0);
    const std::int64_t width = std::int64_t{column} + length - 1;
    if (width <= 0) return;
    // The last `width` carets, padded on the left to `width` characters: a tab where the excerpt
    // has one, else blanks as wide as the excerpt's character as shown.
    const std::int64_t shown = std::min(marks, width);
    const auto padding = static_cast<std::size_t>(width - shown);
    row.reserve(row.size() + padding + static_cast<std::size_t>(shown));
    const std::size_t before = std::min(padding, excerpt.size());
    if (!escaped && (before == 0 || std::memchr(excerpt.data(), '\t', before) == nullptr)) {
        // The common case, a file or a pipe and no tab before the mark: blanks only.
        row.append(padding, ' ');
        row.append(static_cast<std::size_t>(shown), '^');
        return;
    }
    for (std::size_t i = 0; i < padding; ++i) {
        const char under = i < excerpt.size() ? excerpt[i] : ' ';
        if (under == '\t')
            row.push_back('\t');
        else
            row.append(static_cast<std::size_t>(escaped ? VisibleWidth(under) : 1), ' ');
    }
    row.append(static_cast<std::size_t>(shown), '^');
}

std::string caretRow(int column, int length, std::string_view excerpt, bool escaped) {
    std::string row;
    appendCaretRow(row, column, length, excerpt, escaped);
    return row;
}

void appendNumber(std::string& text, int number) {
    char digits[16];
    const auto written = std::to_chars(std::begin(digits), std::end(digits), number);
    text.append(digits, written.ptr);
}

}  // namespace

void SimpleReporter::_displayOffenses() {
    // Two lines rather than one with an embedded "\n", so every line gets the platform's end.
    PrintLine("Offenses:");
    PrintLine("");
    // Files come in source order, which is almost always that of their paths.
    auto byRank = [](const ListedFile& a, const ListedFile& b) { return a.rank < b.rank; };
    if (!std::is_sorted(_listedFiles.begin(), _listedFiles.end(), byRank))
        std::stable_sort(_listedFiles.begin(), _listedFiles.end(), byRank);
    ConsoleSink& out = ConsoleSink::Current();
    for (const ListedFile& file : _listedFiles)
        _listing.read(file.text, [&](std::string_view text) {
            if (_markup)
                ConsoleWrite(text);
            else
                out.write(text);
        });
    PrintLine("");
}

std::string SimpleReporter::renderFile(const FileReport& file) const {
    if (!file.listed) return {};
    constexpr std::string_view end = Console::LINE_END;
    // On a terminal, control bytes in names, messages and excerpts are shown escaped; where
    // markup is read, the texts that are not markup have their "%" doubled.
    const bool escaped = _terminal;
    const bool plain = !escaped && !_markup;
    auto shown = [&](std::string_view text) {
        std::string safe = escaped ? TerminalSafe(text) : std::string(text);
        return _markup ? EscapeMarkup(safe) : safe;
    };
    std::string text;
    // A file or a pipe shows the texts as they are, with no copy made of each.
    auto appendShown = [&](std::string_view part) {
        if (plain)
            text.append(part);
        else
            text.append(shown(part));
    };
    if (plain) {
        // Room for the whole part up front, so it is not copied as it grows: each offense's
        // head, message and line as shown (a long one cut to its window; the slack covers a
        // few tabs that an expanded line shows wider), and a caret row about as long.
        constexpr std::size_t kWindow = 2 * (kWindowContext + kCut.size()) + kWindowMark;
        std::size_t room = 0;
        for (const auto& offense : file.offenses) {
            const std::size_t line = offense->sourceLine.size();
            room += offense->path().size() + offense->message.str().size() +
                    2 * (line > kLongExcerpt ? kWindow : line) + 32;
        }
        text.reserve(room);
    }
    std::string name;
    const SourceInfo* named = nullptr;
    ListingExcerpts excerpts;
    for (const auto& offense : file.offenses) {
        if (!named || offense->file.get() != named) {
            named = offense->file.get();
            // The path the machine formats print, so that file:line:column opens in an editor.
            name = shown(named ? ReportPath(offense->path()) : std::string());
            if (_markup) name = "%C" + name + "%n";
        }
        const ListingExcerpt excerpt = excerpts.of(*offense);
        text.append(name).push_back(':');
        appendNumber(text, offense->line);
        text.push_back(':');
        appendNumber(text, excerpt.column);
        text.append(": ");
        if (_markup)
            text.append(severityMark(offense->severity));
        else
            text.append(offense->severity == Severity::Error ? "E: " : "C: ");
        appendShown(offense->message.str());
        if (offense->corrected) text.append(_markup ? " %G[Corrected]%n" : " [Corrected]");
        if (correcting() && !offense->corrected && offense->unsafeFix)
            text.append(shown(unsafeFixMark(*offense)));
        text.append(end);
        if (excerpt.text.empty()) continue;
        std::string_view line = excerpt.text;
        int column = excerpt.column;
        int length = excerpt.length;
        Window window;
        if (line.size() > kLongExcerpt) {
            // Line, column and message above stay as they are; only the excerpt is cut.
            window = windowOf(line, column, length);
            line = window.text;
            column = window.column;
            length = window.length;
        }
        appendShown(line);
        text.append(end);
        if (column != 0 && length != 0) {
            appendCaretRow(text, column, length, line, escaped);
            text.append(end);
        }
    }
    return text;
}

void SimpleReporter::write(std::string_view text) {
    PrintLine(text);
}

void SimpleReporter::_highlightLocation(int column, int length, std::string_view excerpt) {
    PrintLine(caretRow(column, length, excerpt, ConsoleIsTerminal()));
}

std::string SimpleReporter::_pluralize(std::string_view text, int count) {
    const std::string number = std::to_string(count);
    std::string result;
    result.reserve(text.size() + number.size() + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 'd') {
            result += number;
            ++i;
        } else {
            result.push_back(text[i]);
        }
    }
    if (count != 1) result.push_back('s');
    return result;
}

int SimpleReporter::SortOffenseByLineNumber(const Offense& a, const Offense& b) {
    if (a.line == b.line) return 0;
    return a.line > b.line ? 1 : -1;
}
