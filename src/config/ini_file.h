// A parsed INI file: its sections in the order they were first added, each name held once.
// Values are set only in sections that exist; nothing creates a section implicitly except
// addSection.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/ini_file_section.h"
#include "core/object.h"

class IniFile : public Object {
  public:
    // setSectionValue; returns the file itself.
    IniFile& set(std::string_view section, const std::string& key, std::string value);
    // getSectionValue.
    std::string get(std::string_view section, std::string_view key) const;
    // With key "" removes the whole section, otherwise just the key; returns the file itself.
    IniFile& remove(std::string_view section, std::string_view key);

    int countSections() const { return static_cast<int>(_sections.size()); }
    const std::vector<std::unique_ptr<IniFileSection>>& getSections() const { return _sections; }
    bool hasSection(std::string_view name) const { return getSection(name) != nullptr; }

    // The section of that name, appended as a new empty one when there is none yet.
    IniFileSection& addSection(std::string_view name);
    // The section of exactly that name; nullptr when there is none.
    IniFileSection* getSection(std::string_view name) const;

    // Stores the value when the section exists; does nothing otherwise.
    void setSectionValue(std::string_view section, const std::string& key, std::string value);
    // Removes the key when the section exists.
    void deleteSectionValue(std::string_view section, std::string_view key);
    // "" when the section or the key is missing.
    std::string getSectionValue(std::string_view section, std::string_view key) const;
    // Removes the section of that name, moving the later ones up; false when there is none.
    bool removeSection(std::string_view name);

    // The sections' text forms in order, with nothing in between.
    std::string toString() const override;

  private:
    std::vector<std::unique_ptr<IniFileSection>> _sections;
    // The same sections by name, so that reading a file with many sections stays linear.
    std::map<std::string, IniFileSection*, std::less<>> _byName;
};
