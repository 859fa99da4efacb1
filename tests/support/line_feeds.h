// Expected listings are written with "\n" line ends. Where PrintLine ends its lines with "\r\n"
// (Windows), output is read back with "\n" in their place, so that one expected text serves every
// platform; the platform's line end itself is tested where PrintLine is.
#pragma once

#include <string>
#include <string_view>

#include "platform/console.h"

inline std::string WithLineFeeds(std::string text) {
    if (Console::LINE_END == "\n") return text;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (std::string_view(text).substr(i).starts_with(Console::LINE_END)) {
            out += '\n';
            i += Console::LINE_END.size() - 1;
        } else {
            out += text[i];
        }
    }
    return out;
}
