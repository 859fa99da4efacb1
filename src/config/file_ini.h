// Reads and writes INI files. The dialect: "[name]" opens a section, "key = value" lines fill
// it, ";" and "#" start a comment outside double quotes, double quotes protect ";", "#" and "="
// and stay in the text, white space around keys and values is dropped. One byte per character.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/ini_file.h"

class File_INI {
  public:
    // The parsed file; nullptr when it cannot be opened for reading.
    static std::unique_ptr<IniFile> LoadFile(std::string_view path);
    // Parses file content already in memory (the same line rules as reading a file).
    static std::unique_ptr<IniFile> LoadBytes(std::string_view bytes);
    // Writes the file's text form, creating or truncating the destination. Writes nothing and
    // returns false when the destination cannot be opened.
    static bool Save(std::string_view path, const IniFile& ini);

    // The line without its comment and without white space (codes 32 and below) at either end.
    static std::string _CleanLine(std::string_view line);
    // The key and the value of a cleaned line, split at the first "=" outside double quotes;
    // every other unquoted "=" is dropped. An empty line gives an empty array.
    static std::vector<std::string> _ExtractKeyVales(std::string_view line);

  private:
    static std::unique_ptr<IniFile> _parseLines(const std::vector<std::string>& lines);
};
