// The in-memory form of every configuration file: named sections of named keys with text values.
// Names compare exactly, byte by byte (letter case matters) and iterate in byte order. A section
// exists only once a key has been set in it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/object.h"

class Config : public Object {
  public:
    // The stored value, or `fallback` when the section or the key is missing.
    std::string getKey(std::string_view section, std::string_view key,
                       std::string_view fallback) const;
    // Creates the section when missing and stores the value, replacing an earlier one.
    bool setKey(const std::string& section, const std::string& key, std::string value);
    // All section names in byte order.
    std::vector<std::string> getSections() const;
    // The section's keys in byte order; none when the section does not exist.
    std::optional<std::vector<std::string>> getSectionKeys(std::string_view section) const;

  private:
    using Keys = std::map<std::string, std::string, std::less<>>;
    std::map<std::string, Keys, std::less<>> _sections;
};
