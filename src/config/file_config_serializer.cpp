/*
 * Routes loading and saving through the derived class's _load and _save, and offers readFirstLine
 * for a look at how a file begins.
 */
#include "config/file_config_serializer.h"

#include "collect/text_file.h"
#include "core/ascii_text.h"

std::unique_ptr<Config> File_ConfigSerializer::loadFile(std::string_view path) const {
    auto config = std::make_unique<Config>();
    _load(*config, path);
    return config;
}

void File_ConfigSerializer::saveFile(const Config& config, std::string_view path) const {
    _save(config, path);
}

std::string File_ConfigSerializer::readFirstLine(std::string_view path) {
    std::optional<std::vector<std::string>> lines = ReadLines(path);
    if (!lines) return {};
    for (const std::string& line : *lines) {
        const std::string_view text = TrimControl(line);
        // text is a view into lines, which ends with this function, so the result must be a copy.
        if (!text.empty()) return std::string(text);
    }
    return {};
}
