#include "lsp/text_edits.h"

#include <algorithm>

#include "engine/suppression.h"

std::optional<ByteEdit> DisableLineEdit(std::string_view text, std::size_t lineStart,
                                        std::string_view rule) {
    lineStart = std::min(lineStart, text.size());
    std::size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    if (lineEnd > lineStart && text[lineEnd - 1] == '\r') --lineEnd;
    const std::string_view line = text.substr(lineStart, lineEnd - lineStart);

    if (const std::optional<SuppressionDirective> directive = FindLineDirective(line)) {
        // One directive per comment: only a disable-line list can take the rule.
        if (directive->kind != DirectiveKind::DisableLine || directive->names.empty())
            return std::nullopt;
        for (const SuppressionDirective::Name& name : directive->names)
            if (DirectiveNameCovers(name.text, rule)) return std::nullopt;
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
