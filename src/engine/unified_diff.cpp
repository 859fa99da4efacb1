#include "engine/unified_diff.h"

#include <algorithm>
#include <vector>

namespace {
constexpr std::size_t kContext = 3;

// The lines of the text, each with its line feed when it has one.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t lineFeed = text.find('\n', from);
        const std::size_t end = lineFeed == std::string_view::npos ? text.size() : lineFeed + 1;
        lines.push_back(text.substr(from, end - from));
        from = end;
    }
    return lines;
}

void appendLine(std::string& out, char mark, std::string_view line) {
    out += mark;
    out += line;
    if (!line.ends_with('\n')) out += "\n\\ No newline at end of file\n";
}

// "start,count" of a hunk side; an empty side names the line before it.
std::string range(std::size_t start, std::size_t count) {
    return std::to_string(count == 0 ? start : start + 1) + "," + std::to_string(count);
}
}  // namespace

std::string UnifiedDiff(std::string_view label, std::string_view before, std::string_view after) {
    if (before == after) return {};
    const std::vector<std::string_view> a = splitLines(before);
    const std::vector<std::string_view> b = splitLines(after);

    // The lines that differ, as [first, last) runs over both texts. Fixes keep the line count,
    // so lines are paired by number; otherwise everything between the common start and the
    // common end is one change.
    std::vector<std::pair<std::size_t, std::size_t>> changes;
    if (a.size() == b.size()) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] == b[i]) continue;
            if (!changes.empty() && changes.back().second == i)
                changes.back().second = i + 1;
            else
                changes.push_back({i, i + 1});
        }
    }

    // A tab ends the name, as it does before diff's time stamp, so that patch takes a name with
    // blanks whole instead of cutting it at the first blank.
    std::string out;
    out += "--- ";
    out += label;
    out += "\t\n+++ ";
    out += label;
    out += "\t\n";
    if (a.size() != b.size()) {
        out += "@@ -" + range(0, a.size()) + " +" + range(0, b.size()) + " @@\n";
        for (std::string_view line : a)
            appendLine(out, '-', line);
        for (std::string_view line : b)
            appendLine(out, '+', line);
        return out;
    }

    for (std::size_t c = 0; c < changes.size();) {
        // A hunk takes every change whose context touches the one before it.
        std::size_t last = c;
        while (last + 1 < changes.size() &&
               changes[last + 1].first - changes[last].second <= 2 * kContext)
            ++last;
        const std::size_t from = changes[c].first - std::min(changes[c].first, kContext);
        const std::size_t to = std::min(changes[last].second + kContext, a.size());
        out += "@@ -" + range(from, to - from) + " +" + range(from, to - from) + " @@\n";
        std::size_t line = from;
        for (std::size_t k = c; k <= last; ++k) {
            for (; line < changes[k].first; ++line)
                appendLine(out, ' ', a[line]);
            for (std::size_t i = changes[k].first; i < changes[k].second; ++i)
                appendLine(out, '-', a[i]);
            for (std::size_t i = changes[k].first; i < changes[k].second; ++i)
                appendLine(out, '+', b[i]);
            line = changes[k].second;
        }
        for (; line < to; ++line)
            appendLine(out, ' ', a[line]);
        c = last + 1;
    }
    return out;
}
