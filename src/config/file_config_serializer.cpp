#include "config/file_config_serializer.h"

#include "collect/text_file.h"

namespace {
bool isBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}
}  // namespace

std::unique_ptr<Config> File_ConfigSerializer::loadFile(std::string_view path) const {
    auto config = std::make_unique<Config>();
    _load(*config, path);
    return config;
}

int File_ConfigSerializer::saveFile(const Config& config, std::string_view path) const {
    _save(config, path);
    return 0;
}

std::string File_ConfigSerializer::readFirstLine(std::string_view path) {
    std::optional<std::vector<std::string>> lines = ReadLines(path);
    if (!lines) return {};
    for (std::string_view line : *lines) {
        while (!line.empty() && isBlank(line.front()))
            line.remove_prefix(1);
        while (!line.empty() && isBlank(line.back()))
            line.remove_suffix(1);
        if (!line.empty()) return std::string(line);
    }
    return {};
}
