#include "lsp/text_edits.h"

#include <algorithm>

#include "core/ascii_text.h"

namespace {

// Where the line's comment starts: the first "'" outside a string literal; npos without one.
std::size_t commentStart(std::string_view line) {
    bool inString = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') inString = !inString;
        if (line[i] == '\'' && !inString) return i;
    }
    return std::string_view::npos;
}

bool isRuleNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '/';
}

}  // namespace

std::vector<std::size_t> LineStartsAtLineFeeds(std::string_view text) {
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') starts.push_back(i + 1);
    return starts;
}

std::optional<ByteEdit> DisableLineEdit(std::string_view text, std::size_t lineStart,
                                        std::string_view rule) {
    lineStart = std::min(lineStart, text.size());
    std::size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    if (lineEnd > lineStart && text[lineEnd - 1] == '\r') --lineEnd;
    const std::string_view line = text.substr(lineStart, lineEnd - lineStart);

    const std::size_t comment = commentStart(line);
    if (comment != std::string_view::npos) {
        const std::string lowered = AsciiLowered(line.substr(comment));
        const std::size_t directive = lowered.find(DISABLE_LINE_DIRECTIVE);
        if (directive != std::string::npos) {
            // The list: names separated by commas and blanks, up to the first other byte.
            std::size_t at = comment + directive + DISABLE_LINE_DIRECTIVE.size();
            std::size_t listEnd = at;
            bool hasNames = false;
            while (at < line.size()) {
                const char c = line[at];
                if (isRuleNameChar(c)) {
                    const std::size_t nameStart = at;
                    while (at < line.size() && isRuleNameChar(line[at]))
                        ++at;
                    if (EqualsIgnoringCase(line.substr(nameStart, at - nameStart), rule))
                        return std::nullopt;
                    hasNames = true;
                    listEnd = at;
                } else if (c == ',' || c == ' ' || c == '\t') {
                    ++at;
                } else {
                    break;
                }
            }
            // A directive that names no rule already silences the whole line.
            if (!hasNames) return std::nullopt;
            return ByteEdit{lineStart + listEnd, 0, ", " + std::string(rule)};
        }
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
    while (inside(prefix))
        --prefix;
    while (suffix > 0 && inside(before.size() - suffix))
        --suffix;
    return ByteEdit{prefix, before.size() - prefix - suffix,
                    std::string(after.substr(prefix, after.size() - prefix - suffix))};
}
