/*
 * Works out column, marked length and text of an offense's excerpt according to the form of line
 * it asks for. Stored forms use the byte range directly; the expanded form first records the
 * line's tabs, then converts byte offsets to widths. That record is kept between calls, so expand
 * must run before expanded or widthOf is asked about a line.
 */
#include "reporting/listing_excerpt.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "reporting/report_listing.h"

namespace {
int saturated(std::int64_t value) {
    return int(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}
}  // namespace

void ListingExcerpts::expand(std::string_view line) {
    // Compared by address and size, not by content, so the bytes there must not change between
    // calls.
    if (line.data() == _line && line.size() == _size) return;
    _line = line.data();
    _size = line.size();
    _tabs.clear();
    for (std::size_t at = line.find('\t'); at != std::string_view::npos;
         at = line.find('\t', at + 1))
        _tabs.push_back(at);
    // Made in place, so that its room serves the next lines too; a line without a tab is shown
    // as it is stored, with no copy.
    _expanded.clear();
    if (_tabs.empty()) return;
    // Each tab grows from one byte to four, hence three more per tab.
    _expanded.reserve(line.size() + 3 * _tabs.size());
    std::size_t from = 0;
    for (const std::size_t tab : _tabs) {
        _expanded.append(line.substr(from, tab - from)).append(4, ' ');
        from = tab + 1;
    }
    _expanded.append(line.substr(from));
}

std::string_view ListingExcerpts::expanded(std::string_view line) const {
    return _tabs.empty() ? line : std::string_view(_expanded);
}

std::int64_t ListingExcerpts::widthOf(std::size_t bytes) const {
    // Counts the tabs that lie before offset `bytes`: with tabs at 0 and 3, three bytes hold one
    // tab and are 3 + 3 = 6 columns wide.
    const auto tabs = std::lower_bound(_tabs.begin(), _tabs.end(), bytes) - _tabs.begin();
    return std::int64_t(bytes) + 3 * std::int64_t(tabs);
}

ListingExcerpt ListingExcerpts::of(const Offense& offense) {
    // The line without its carriage return: the line end is no part of what is shown.
    const std::string_view line = SourceLineOf(offense);
    const int column = offense.byteColumn;
    // Widened before subtracting, so the difference cannot overflow an int.
    const std::int64_t bytes = std::int64_t(offense.byteEndColumn) - column;
    switch (offense.shown) {
        case Shown::NoLine:
            return {.column = column, .length = 0, .text = {}};
        case Shown::StoredLine:
            return {.column = column, .length = saturated(bytes), .text = line};
        // The text stops where the marked range or the line ends. Column 5 with 10 bytes on an
        // 8-byte line gives end 8 and length 4; a column past the end gives length 0.
        case Shown::StoredLineToEnd: {
            if (column < 1) return {.column = column, .length = saturated(bytes), .text = line};
            const auto end = std::size_t(std::min<std::int64_t>(column - 1 + bytes, line.size()));
            const std::int64_t marked = std::int64_t(end) - (column - 1);
            return {.column = column,
                    .length = saturated(std::clamp<std::int64_t>(marked, 0, bytes)),
                    .text = line.substr(0, end)};
        }
        case Shown::ExpandedLine:
            break;
    }
    if (line.empty()) return {.column = column, .length = saturated(bytes), .text = {}};
    expand(line);
    // Below column 1 there is no byte offset: column - 1 would wrap to a huge size.
    if (column < 1) return {.column = column, .length = saturated(bytes), .text = expanded(line)};
    // For a tab followed by "ab", columns 2 to 4 give before 4 and through 6: column 5, length 2.
    const std::int64_t before = widthOf(std::size_t(column - 1));
    const std::int64_t through = widthOf(std::size_t(column - 1 + bytes));
    return {.column = saturated(before + 1),
            .length = saturated(through - before),
            .text = expanded(line)};
}
