/*
 * Wraps an ordered map whose transparent comparator lets a lookup take a string_view without
 * building a std::string first.
 */
#include "kelp/string_table.h"

std::string StringTable::get(std::string_view key) const {
    const auto it = _map.find(key);
    // Returns a copy, so the result survives a later change or removal of the entry.
    return it == _map.end() ? std::string() : it->second;
}

StringTable& StringTable::set(std::string_view key, std::string_view value) {
    insert(key, value);
    return *this;
}

bool StringTable::remove(std::string_view key) {
    const auto it = _map.find(key);
    if (it == _map.end()) return false;
    _map.erase(it);
    return true;
}

bool StringTable::contains(std::string_view key) const {
    return _map.find(key) != _map.end();
}

void StringTable::insert(std::string_view key, std::string_view value) {
    const auto it = _map.find(key);
    if (it != _map.end()) {
        // Assigned in place: the entry's node stays, so iterators to it remain valid.
        it->second = value;
    } else {
        _map.emplace(std::string(key), std::string(value));
    }
}

void StringTable::clear() {
    _map.clear();
}
