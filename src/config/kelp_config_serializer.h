// Reads a kelp document into a Config: each top-level group becomes a section and each of its
// direct fields a key. Kelp documents are never written.
#pragma once

#include <string_view>

#include "config/config.h"
#include "config/file_config_serializer.h"

class KelpConfigSerializer : public File_ConfigSerializer {
  public:
    // True for a ".kelp" path in any letter case; the content is not looked at.
    bool canLoad(std::string_view path) const override;

    // Adds the document's top-level groups and fields to `config`; false, with `config`
    // unchanged, when the file cannot be opened.
    static bool Load(Config& config, std::string_view path);
    static bool Save(const Config& config, std::string_view path);

  protected:
    bool _load(Config& config, std::string_view path) const override { return Load(config, path); }
    bool _save(const Config& config, std::string_view path) const override {
        return Save(config, path);
    }
};
