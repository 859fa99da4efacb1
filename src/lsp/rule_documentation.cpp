#include "lsp/rule_documentation.h"

#include "reporting/rule_catalog.h"

std::optional<RuleDocumentation> DocumentationOfRule(std::string_view rule) {
    for (const RuleInfo& info : KnownRules()) {
        if (info.name != rule) continue;
        return RuleDocumentation{"**" + info.name + "**\n\n" + info.description + ".",
                                 HeadingAnchor(info.name)};
    }
    return std::nullopt;
}

std::string HeadingAnchor(std::string_view heading) {
    std::string anchor;
    for (const char c : heading) {
        if (c >= 'A' && c <= 'Z')
            anchor += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')
            anchor += c;
        else if (c == ' ')
            anchor += '-';
        else if (static_cast<unsigned char>(c) >= 0x80)
            anchor += c;  // letters beyond ASCII stay
    }
    return anchor;
}
