/*
 * Holds one section's keys in a sorted map, so listing the keys and writing them out give the same
 * order whatever the order of insertion.
 */
#include "config/ini_file_section.h"

std::unique_ptr<IniFileSection> IniFileSection::Create(std::string name) {
    return std::make_unique<IniFileSection>(std::move(name));
}

void IniFileSection::setValue(const std::string& key, std::string value) {
    _values.insert_or_assign(key, std::move(value));
}

std::string IniFileSection::getValue(std::string_view key) const {
    // The map's std::less<> lets the view be looked up without building a string.
    auto it = _values.find(key);
    return it == _values.end() ? std::string() : it->second;
}

void IniFileSection::deleteValue(std::string_view key) {
    auto it = _values.find(key);
    if (it != _values.end()) _values.erase(it);
}

std::vector<std::string> IniFileSection::getKeyNames() const {
    std::vector<std::string> keys;
    keys.reserve(_values.size());
    for (const auto& [key, value] : _values)
        keys.push_back(key);
    return keys;
}

std::string IniFileSection::toString() const {
    std::string text = "[" + _name + "]\n";
    for (const auto& [key, value] : _values) {
        text += key;
        text += '=';
        text += value;
        text += '\n';
    }
    // The blank line is what separates sections, as IniFile::toString joins them directly; section
    // "a" with x = 1 gives "[a]\nx=1\n\n".
    text += '\n';
    return text;
}
