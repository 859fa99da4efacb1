/*
 * Builds the warning text by appending the parts unchanged and hands it to Warn: "r.ini", "a",
 * "k", "9" and "too big" give "r.ini: [a] k = 9: too big".
 */
#include "config/rules_file_warning.h"

#include "core/warnings.h"

std::string RulesFileEntryText(std::string_view file, std::string_view section,
                               std::string_view key, std::string_view value,
                               std::string_view reason) {
    std::string text(file);
    text += ": [";
    text += section;
    text += "] ";
    text += key;
    text += " = ";
    text += value;
    text += ": ";
    text += reason;
    return text;
}

void WarnAboutRulesFileEntry(std::string_view file, std::string_view section, std::string_view key,
                             std::string_view value, std::string_view reason) {
    Warn(RulesFileEntryText(file, section, key, value, reason));
}
