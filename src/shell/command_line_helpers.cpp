/*
 * Splits command-line arguments into option names and values, parses key=value metadata and wraps
 * text to a column width. The name and value getters share one separator search, so they cut an
 * argument at the same place. The functions keep no state between calls.
 */
#include "shell/command_line_helpers.h"

#include <vector>

// Returns the index where the name starts, so 0 means the argument is not an option: "--rules"
// gives 2, "-r" gives 1. Two-character arguments return early because the double-dash test reads a
// third character.
int CommandLineHelpers::GetOptionNamePosition(std::string_view argument, int allowForwardSlash) {
    const size_t n = argument.size();
    if (n < 2) return 0;
    const bool slash = allowForwardSlash != 0 && argument[0] == '/';
    if (n == 2)
        return ((argument[0] == '-' || slash) && IsValidChar(argument.substr(1, 1))) ? 1 : 0;
    if (argument[0] == '-' && argument[1] == '-' && IsValidChar(argument.substr(2, 1))) return 2;
    if (argument[0] == '-' && IsValidChar(argument.substr(1, 1))) return 1;
    if (slash && IsValidChar(argument.substr(1, 1))) return 1;
    return 0;
}

// An unquoted space ends a pair, so a="x y" b=2 yields a as x y and b as 2. A repeated key keeps
// its last value.
std::map<std::string, std::string> CommandLineHelpers::ParseMetaString(std::string_view metadata) {
    std::map<std::string, std::string> result;
    std::string key;
    std::string value;
    bool inQuotes = false;
    bool readingKey = true;
    for (const char c : metadata) {
        if (c == '=') {
            if (!inQuotes) readingKey = !readingKey;
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == ' ' && !inQuotes) {
            result[key] = value;
            key.clear();
            value.clear();
            readingKey = true;
        } else {
            (readingKey ? key : value) += c;
        }
    }
    // No space follows the last pair, so it is stored here; a trailing word without = is dropped.
    if (key != "" && key != " " && !readingKey) result[key] = value;
    return result;
}

std::string CommandLineHelpers::WrapText(std::string_view text, int indent, int width) {
    std::vector<std::string_view> words;
    size_t start = 0;
    // Running to i == size makes the end act as a separator, which pushes the last word.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ' ') {
            words.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    std::string result;
    std::string line;
    const std::string continuation(static_cast<size_t>(indent + 1), ' ');
    bool continued = false;
    for (const std::string_view word : words) {
        // A continuation line holds its indent already, so it is measured as it stands; it is
        // only broken once it holds a word, so a long word cannot leave empty lines behind.
        const int used = static_cast<int>(line.size()) + (continued ? 0 : indent);
        const bool holdsWord = !continued || line.size() > continuation.size();
        if (used + static_cast<int>(word.size()) > width && holdsWord) {
            result += line + "\n";
            line = continuation;
            continued = true;
        }
        line += word;
        line += ' ';
    }
    return result + line;
}

bool CommandLineHelpers::IsValidChar(std::string_view character) {
    return character.size() == 1 && VALID_CHARS.find(character[0]) != std::string_view::npos;
}

std::string CommandLineHelpers::GetOptionName(std::string_view text) {
    const int pos = GetSeparatorPos(text);
    return std::string(pos < 0 ? text : text.substr(0, static_cast<size_t>(pos)));
}

std::string CommandLineHelpers::GetOptionValue(std::string_view text) {
    const int pos = GetSeparatorPos(text);
    return pos < 0 ? std::string() : std::string(text.substr(static_cast<size_t>(pos) + 1));
}

// An = wins even after an earlier colon: a:b=c splits into a:b and c.
int CommandLineHelpers::GetSeparatorPos(std::string_view text) {
    size_t pos = text.find('=');
    if (pos == std::string_view::npos) pos = text.find(':');
    return pos == std::string_view::npos ? -1 : static_cast<int>(pos);
}
