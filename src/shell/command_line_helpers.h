// Text functions behind the option parser: where an option name starts, name/value splitting,
// option metadata parsing and the wrapping of help descriptions.
#pragma once

#include <map>
#include <string>
#include <string_view>

class CommandLineHelpers {
  public:
    // The characters that may start an option name. "_" starts none that exists, but "--_x" is
    // a mistyped option rather than an input path.
    static constexpr std::string_view VALID_CHARS =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789?_";

    // Where the option name starts in `argument` (1 or 2), or 0 when it is not an option.
    static int GetOptionNamePosition(std::string_view argument, int allowForwardSlash);
    static std::map<std::string, std::string> ParseMetaString(std::string_view metadata);
    static std::string WrapText(std::string_view text, int indent, int width);
    static bool IsValidChar(std::string_view character);
    static std::string GetOptionName(std::string_view text);
    static std::string GetOptionValue(std::string_view text);
    // The first "=", else the first ":", else -1.
    static int GetSeparatorPos(std::string_view text);
};
