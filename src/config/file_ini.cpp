/*
 * Turns INI text into an IniFile and writes one back. LoadFile and LoadBytes differ only in where
 * their lines come from; _parseLines cleans each line, takes it as a header or splits it into key
 * and value, and stores pairs under the latest header.
 */
#include "config/file_ini.h"

#include "collect/text_file.h"
#include "core/ascii_text.h"
#include "platform/path_ops.h"
#include "platform/platform.h"

std::unique_ptr<IniFile> File_INI::LoadFile(std::string_view path) {
    std::optional<std::vector<std::string>> lines = ReadLines(path);
    if (!lines) return nullptr;
    return _parseLines(*lines);
}

std::unique_ptr<IniFile> File_INI::LoadBytes(std::string_view bytes) {
    return _parseLines(BytesToLines(bytes));
}

std::unique_ptr<IniFile> File_INI::_parseLines(const std::vector<std::string>& lines) {
    auto ini = std::make_unique<IniFile>();
    std::string current;
    for (const std::string& raw : lines) {
        const std::string line = _CleanLine(raw);
        if (line.empty()) continue;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            // The text between the brackets is not trimmed: "[ a ]" names the section " a ".
            current = line.substr(1, line.size() - 2);
            ini->addSection(current);
            continue;
        }
        // Lines before the first header, or under "[]", belong to no section.
        if (current.empty()) continue;
        std::vector<std::string> pair = _ExtractKeyVales(line);
        if (pair.size() == 2) ini->set(current, pair[0], std::move(pair[1]));
    }
    return ini;
}

bool File_INI::Save(std::string_view path, const IniFile& ini) {
    return Platform::WriteFile(FixPath(path), ini.toString());
}

std::string File_INI::_CleanLine(std::string_view line) {
    line = TrimControl(line);
    std::string result;
    bool inQuotes = false;
    for (char c : line) {
        // Quotes are tracked before the comment test, so a="x;y" ;note keeps the first semicolon
        // and is cut at the second. The quote characters themselves stay in the result.
        if (c == '"') inQuotes = !inQuotes;
        if (!inQuotes && (c == ';' || c == '#')) break;
        result += c;
    }
    // Cutting a comment can leave blanks at the end, "a=1 ;x" becoming "a=1 ", hence the second
    // trim.
    return std::string(TrimControl(result));
}

std::vector<std::string> File_INI::_ExtractKeyVales(std::string_view line) {
    if (line.empty()) return {};
    std::string key;
    std::string value;
    bool inQuotes = false;
    bool inValue = false;
    for (char c : line) {
        if (c == '"') inQuotes = !inQuotes;
        if (c == '=' && !inQuotes) {
            inValue = true;
            continue;
        }
        (inValue ? value : key) += c;
    }
    // A line without "=" still gives two parts: "a" becomes the key "a" with an empty value, which
    // _parseLines stores.
    return {std::string(TrimControl(key)), std::string(TrimControl(value))};
}
