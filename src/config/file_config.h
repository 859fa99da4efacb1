// Loads a configuration file with the first registered serializer that accepts it. Serializers
// are the types derived from File_ConfigSerializer, asked in registration order (INI first).
#pragma once

#include <memory>
#include <string_view>

#include "config/config.h"

class File_Config {
  public:
    // The file's content as read by the first serializer whose canLoad accepts the path; nullptr
    // when none does (or no serializer is registered).
    static std::unique_ptr<Config> Load(std::string_view path);
};
