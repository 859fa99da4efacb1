/*
 * Holds settings in a map of sections, each itself a map from key to text. Reading uses find and
 * leaves the maps untouched; setKey is the one place that adds to them.
 */
#include "config/config.h"

std::string Config::getKey(std::string_view section, std::string_view key,
                           std::string_view fallback) const {
    auto s = _sections.find(section);
    if (s == _sections.end()) return std::string(fallback);
    auto k = s->second.find(key);
    if (k == s->second.end()) return std::string(fallback);
    return k->second;
}

bool Config::setKey(const std::string& section, const std::string& key, std::string value) {
    // The index operator creates a missing section, and insert_or_assign overwrites, so the last
    // of several equal keys wins.
    _sections[section].insert_or_assign(key, std::move(value));
    return true;
}

std::vector<std::string> Config::getSections() const {
    std::vector<std::string> names;
    names.reserve(_sections.size());
    for (const auto& [name, keys] : _sections)
        names.push_back(name);
    return names;
}

std::optional<std::vector<std::string>> Config::getSectionKeys(std::string_view section) const {
    auto s = _sections.find(section);
    // A missing section gives nullopt, not an empty list; a section made by setKey holds at least
    // one key.
    if (s == _sections.end()) return std::nullopt;
    std::vector<std::string> keys;
    keys.reserve(s->second.size());
    for (const auto& [key, value] : s->second)
        keys.push_back(key);
    return keys;
}
