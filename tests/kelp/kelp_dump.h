// A one-line text form of a loaded kelp document for the tests: each group as
// [identifier]{fields children}, "*" after the identifier for an array group, plain fields as
// name="value", array fields as name=("a","b"); control bytes shown as \n, \t or \xNN.
#pragma once

#include <cstdio>
#include <string>

#include "kelp/kelp_file.h"
#include "kelp/kelp_group.h"

namespace kelp_test {

inline std::string Visible(const std::string& text) {
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\n') {
            shown += "\\n";
        } else if (byte == '\t') {
            shown += "\\t";
        } else if (byte < 32 || byte >= 127) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            shown += hex;
        } else {
            shown += c;
        }
    }
    return shown;
}

// Appends the text in double quotes.
inline void AppendQuoted(std::string& out, const std::string& text) {
    out += '"';
    out += Visible(text);
    out += '"';
}

inline std::string DumpGroup(const KelpGroup& group) {
    std::string text = "[";
    text += Visible(group.getIdentifier());
    text += "]";
    if (group.isArray()) text += "*";
    text += "{";
    bool first = true;
    auto separate = [&] {
        if (!first) text += " ";
        first = false;
    };
    for (const std::string& name : group.getFieldNames()) {
        separate();
        text += Visible(name) + "=";
        const KelpValue value = group.getField(name, -1, KelpValue());
        if (value.isList()) {
            text += "(";
            for (size_t i = 0; i < value.list().size(); ++i) {
                if (i > 0) text += ",";
                AppendQuoted(text, value.list()[i]);
            }
            text += ")";
        } else {
            AppendQuoted(text, value.text());
        }
    }
    for (const auto& child : group.getChildren()) {
        separate();
        text += DumpGroup(*child);
    }
    return text + "}";
}

inline std::string Dump(const KelpFile& file) {
    std::string text;
    for (const auto& group : file.getGroups()) {
        if (!text.empty()) text += " ";
        text += DumpGroup(*group);
    }
    return text;
}

}  // namespace kelp_test
