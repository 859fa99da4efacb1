// The contract of the configuration file readers: whether a serializer reads a given file, and
// loading and saving a Config. Each serializer's class functions Load and Save do the work; the
// virtual _load and _save let loadFile and saveFile reach them through any serializer object.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "config/config.h"
#include "core/object.h"

class File_ConfigSerializer : public Object {
  public:
    // Whether this serializer reads the file at `path`.
    virtual bool canLoad(std::string_view path) const = 0;
    // A new Config filled by this serializer's Load; returned whether or not the load succeeded.
    virtual std::unique_ptr<Config> loadFile(std::string_view path) const;
    // Writes the Config with this serializer's Save.
    virtual void saveFile(const Config& config, std::string_view path) const;

    // The first non-blank line of the file, trimmed of characters of code 32 and below at both
    // ends; "" when the file cannot be opened or holds only blank lines.
    static std::string readFirstLine(std::string_view path);

  protected:
    // The derived class's Load and Save, reached through an instance.
    virtual bool _load(Config& config, std::string_view path) const = 0;
    virtual bool _save(const Config& config, std::string_view path) const = 0;
};
