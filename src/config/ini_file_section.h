// One section of an INI file: its name as written between the brackets and its keys, kept in
// byte order of the key names.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/object.h"

class IniFileSection : public Object {
  public:
    explicit IniFileSection(std::string name = {}) : _name(std::move(name)) {}

    // A new empty section with that name.
    static std::unique_ptr<IniFileSection> Create(std::string name);

    const std::string& getName() const { return _name; }
    // Inserts the key or replaces its value.
    void setValue(const std::string& key, std::string value);
    // The key's value; "" when the key is missing.
    std::string getValue(std::string_view key) const;
    // Removes the key when it is present.
    void deleteValue(std::string_view key);
    // The keys in byte order.
    std::vector<std::string> getKeyNames() const;

    // "[name]\n", one "key=value\n" per key in byte order, then a blank line.
    std::string toString() const override;

  private:
    std::string _name;
    // std::less<std::string> compares as unsigned bytes, the order the file is written in.
    std::map<std::string, std::string, std::less<>> _values;
};
