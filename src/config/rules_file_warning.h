// The one form every warning about an entry of a rules file takes, so that a user can find the
// entry: the file, the section, the key and the value as written, then why it is not used.
#pragma once

#include <string>
#include <string_view>

// "<file>: [<section>] <key> = <value>: <reason>".
std::string RulesFileEntryText(std::string_view file, std::string_view section,
                               std::string_view key, std::string_view value,
                               std::string_view reason);

// Warns (core/warnings.h) with RulesFileEntryText.
void WarnAboutRulesFileEntry(std::string_view file, std::string_view section, std::string_view key,
                             std::string_view value, std::string_view reason);
