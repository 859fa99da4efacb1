// StringTable: an ordered text-to-text map (kelp group meta entries and general use), keys in
// ascending unsigned byte order.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "core/object.h"

// One side of a table's entries, its keys or its values, in ascending key order; walked with
// range-for. It reads the live table, which must outlive it.
class StringTable_MapEnumerator {
  public:
    using Map = std::map<std::string, std::string, std::less<>>;

    class iterator {
      public:
        iterator(Map::const_iterator at, bool keys) : _at(at), _keys(keys) {}
        const std::string& operator*() const { return _keys ? _at->first : _at->second; }
        iterator& operator++() {
            ++_at;
            return *this;
        }
        bool operator==(const iterator& other) const { return _at == other._at; }

      private:
        Map::const_iterator _at;
        bool _keys;
    };

    StringTable_MapEnumerator(const Map& map, bool keys) : _map(map), _keys(keys) {}
    iterator begin() const { return iterator(_map.begin(), _keys); }
    iterator end() const { return iterator(_map.end(), _keys); }

  private:
    const Map& _map;
    bool _keys;
};

class StringTable : public Object {
  public:
    // std::string compares through char_traits<char>, which orders bytes as unsigned values, so
    // "B" < "_" < "a" < "\xC4".
    using Map = StringTable_MapEnumerator::Map;
    using const_iterator = Map::const_iterator;

    // The value stored under `key`; "" when there is none (use contains() to tell them apart).
    std::string get(std::string_view key) const;
    // insert(key, value); returns the table so that calls can be chained.
    StringTable& set(std::string_view key, std::string_view value);
    // True when the key was present and has been removed.
    bool remove(std::string_view key);
    int32_t size() const { return static_cast<int32_t>(_map.size()); }
    bool isEmpty() const { return _map.empty(); }
    bool contains(std::string_view key) const;
    std::string valueForKey(std::string_view key) const { return get(key); }
    // Replaces the value of an existing key, otherwise adds the entry.
    void insert(std::string_view key, std::string_view value);
    // Removes every entry.
    void clear();

    // The keys in ascending order, and the values in the ascending order of their keys.
    StringTable_MapEnumerator keys() const { return StringTable_MapEnumerator(_map, true); }
    StringTable_MapEnumerator values() const { return StringTable_MapEnumerator(_map, false); }

    // An independent table holding the same entries.
    StringTable copy() const { return *this; }

    // The key/value pairs in ascending key order: for (const auto& [key, value] : table).
    const_iterator begin() const { return _map.begin(); }
    const_iterator end() const { return _map.end(); }

  private:
    Map _map;
};
