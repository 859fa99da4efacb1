// Reads and writes a Config as an INI file. It accepts a file ending in ".ini" (any letter case)
// or one whose first non-blank line starts like INI text: a "#" or ";" comment or a "[" header.
#pragma once

#include <string_view>

#include "config/config.h"
#include "config/file_config_serializer.h"

class IniConfigSerializer : public File_ConfigSerializer {
  public:
    bool canLoad(std::string_view path) const override;

    // Adds every key of the INI file to `config` (later values win); false, with `config`
    // unchanged, when the path is no readable regular file. Sections without keys leave no trace.
    static bool Load(Config& config, std::string_view path);
    // Writes `config` as an INI file: one section per Config section, keys in byte order.
    static bool Save(const Config& config, std::string_view path);

  protected:
    bool _load(Config& config, std::string_view path) const override { return Load(config, path); }
    bool _save(const Config& config, std::string_view path) const override {
        return Save(config, path);
    }
};
