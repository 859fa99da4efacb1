/*
 * Keeps the sections twice: a vector that owns them and fixes their order, and a map from name to
 * plain pointer for lookup. Every access by name goes through the map, so adding and removing must
 * change both together. The section and value calls share getSection, and a null from it turns
 * reads into "" and writes into nothing.
 */
#include "config/ini_file.h"

#include <algorithm>

IniFile& IniFile::set(std::string_view section, const std::string& key, std::string value) {
    setSectionValue(section, key, std::move(value));
    return *this;
}

std::string IniFile::get(std::string_view section, std::string_view key) const {
    return getSectionValue(section, key);
}

IniFile& IniFile::remove(std::string_view section, std::string_view key) {
    if (key.empty())
        removeSection(section);
    else
        deleteSectionValue(section, key);
    return *this;
}

IniFileSection& IniFile::addSection(std::string_view name) {
    if (IniFileSection* existing = getSection(name)) return *existing;
    _sections.push_back(IniFileSection::Create(std::string(name)));
    // The stored pointer stays valid when the vector grows, since only the unique_ptrs move and
    // not the sections they own.
    _byName.emplace(std::string(name), _sections.back().get());
    return *_sections.back();
}

IniFileSection* IniFile::getSection(std::string_view name) const {
    const auto found = _byName.find(name);
    return found == _byName.end() ? nullptr : found->second;
}

void IniFile::setSectionValue(std::string_view section, const std::string& key, std::string value) {
    if (IniFileSection* s = getSection(section)) s->setValue(key, std::move(value));
}

void IniFile::deleteSectionValue(std::string_view section, std::string_view key) {
    if (IniFileSection* s = getSection(section)) s->deleteValue(key);
}

std::string IniFile::getSectionValue(std::string_view section, std::string_view key) const {
    const IniFileSection* s = getSection(section);
    return s ? s->getValue(key) : std::string();
}

bool IniFile::removeSection(std::string_view name) {
    const auto found = _byName.find(name);
    if (found == _byName.end()) return false;
    // Copied out before the map entry goes, because the search for the owning element below
    // compares against it.
    const IniFileSection* section = found->second;
    _byName.erase(found);
    _sections.erase(std::find_if(_sections.begin(), _sections.end(),
                                 [&](const auto& s) { return s.get() == section; }));
    return true;
}

std::string IniFile::toString() const {
    std::string text;
    for (const auto& section : _sections)
        text += section->toString();
    return text;
}
