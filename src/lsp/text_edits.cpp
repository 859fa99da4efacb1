/*
 * Computes edits as an offset, a count of bytes to remove and the text to insert, and applies none
 * of them. Two functions suppress a rule by comment, for one line or from the top of the file:
 * they extend a fitting directive's list where there is one and give nothing when the rule is
 * already covered. The other two express the difference between two texts, LineEdits() by calling
 * DifferenceEdit() for each changed line or for the whole text.
 */
#include "lsp/text_edits.h"

#include <algorithm>

#include "engine/suppression.h"

std::optional<ByteEdit> DisableLineEdit(std::string_view text, std::size_t lineStart,
                                        std::string_view rule) {
    lineStart = std::min(lineStart, text.size());
    std::size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    // The comment has to go before a "\r\n", not between its two characters.
    if (lineEnd > lineStart && text[lineEnd - 1] == '\r') --lineEnd;
    const std::string_view line = text.substr(lineStart, lineEnd - lineStart);

    if (const std::optional<SuppressionDirective> directive = FindLineDirective(line)) {
        // One directive per comment: only a disable-line list can take the rule.
        if (directive->kind != DirectiveKind::DisableLine || directive->names.empty())
            return std::nullopt;
        for (const SuppressionDirective::Name& name : directive->names)
            if (DirectiveNameCovers(name.text, rule)) return std::nullopt;
        // `listEnd` counts from the start of the line, so the line's own offset is added.
        return ByteEdit{lineStart + directive->listEnd, 0, ", " + std::string(rule)};
    }
    const bool needsBlank = !line.empty() && line.back() != ' ' && line.back() != '\t';
    return ByteEdit{lineEnd, 0,
                    std::string(needsBlank ? " " : "") + "' " +
                        std::string(DISABLE_LINE_DIRECTIVE) + " " + std::string(rule)};
}

ByteEdit DifferenceEdit(std::string_view before, std::string_view after) {
    std::size_t prefix = 0;
    const std::size_t shorter = std::min(before.size(), after.size());
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    std::size_t suffix = 0;
    // The suffix may not reach into the prefix: for "aa" and "aaa" the prefix takes 2, the suffix
    // 0, and one "a" is inserted at 2.
    while (suffix < shorter - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    // The edit starts and ends between characters (never inside a UTF-8 sequence or a "\r\n"),
    // so that it converts to editor positions exactly.
    const auto inside = [&](std::size_t at) {
        if (at == 0 || at >= before.size()) return false;
        return (static_cast<unsigned char>(before[at]) & 0xC0) == 0x80 ||
               (before[at] == '\n' && before[at - 1] == '\r');
    };
    // From "é" (C3 A9) to "è" (C3 A8) the common prefix is 1, inside the character; it goes back
    // to 0 and both bytes are replaced.
    while (inside(prefix))
        --prefix;
    while (suffix > 0 && inside(before.size() - suffix))
        --suffix;
    return ByteEdit{prefix, before.size() - prefix - suffix,
                    std::string(after.substr(prefix, after.size() - prefix - suffix))};
}

std::optional<ByteEdit> DisableInFileEdit(std::string_view text, std::string_view rule) {
    // A byte order mark must stay the first thing in the file, so the comment goes after it.
    const std::size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    const std::size_t end = std::min(text.find('\n', start), text.size());
    // The new line takes the line end of the first one, or "\n" when the text has a single line.
    const bool crlf = end < text.size() && end > start && text[end - 1] == '\r';
    const std::string_view first = text.substr(start, end - start);
    if (const std::optional<SuppressionDirective> directive = FindLineDirective(first);
        directive && directive->kind == DirectiveKind::Disable) {
        if (directive->names.empty()) return std::nullopt;  // every rule already
        for (const SuppressionDirective::Name& name : directive->names)
            if (DirectiveNameCovers(name.text, rule)) return std::nullopt;
        return ByteEdit{start + directive->listEnd, 0, ", " + std::string(rule)};
    }
    // Any other kind of directive on the first line is left as it is, and the new comment gets a
    // line of its own above it.
    return ByteEdit{
        start, 0,
        "' " + std::string(DISABLE_DIRECTIVE) + " " + std::string(rule) + (crlf ? "\r\n" : "\n")};
}

namespace {

// Where each line starts, and one past the text's end.
std::vector<std::size_t> lineStarts(std::string_view text) {
    std::vector<std::size_t> starts{0};
    for (std::size_t at = text.find('\n'); at != std::string_view::npos;
         at = text.find('\n', at + 1))
        starts.push_back(at + 1);
    // The closing entry gives the last line an end too: "a\nb" yields 0, 2, 4. LineEdits() caps it
    // at the text's size.
    starts.push_back(text.size() + 1);
    return starts;
}

}  // namespace

std::vector<ByteEdit> LineEdits(std::string_view before, std::string_view after) {
    if (before == after) return {};
    const std::vector<std::size_t> old = lineStarts(before);
    const std::vector<std::size_t> fresh = lineStarts(after);
    // Lines are paired by number, which means nothing once their counts differ, so one edit then
    // spans the whole change.
    if (old.size() != fresh.size()) return {DifferenceEdit(before, after)};
    std::vector<ByteEdit> edits;
    for (std::size_t line = 0; line + 1 < old.size(); ++line) {
        // Each line with its line end, so that a changed line end is an edit of its line.
        const std::size_t oldEnd = std::min(old[line + 1], before.size());
        const std::size_t freshEnd = std::min(fresh[line + 1], after.size());
        const std::string_view a = before.substr(old[line], oldEnd - old[line]);
        const std::string_view b = after.substr(fresh[line], freshEnd - fresh[line]);
        if (a == b) continue;
        ByteEdit edit = DifferenceEdit(a, b);
        // The edit was relative to its line. All offsets refer to `before`, in ascending order, so
        // applying them one by one has to go from the last to the first.
        edit.offset += old[line];
        edits.push_back(std::move(edit));
    }
    return edits;
}
