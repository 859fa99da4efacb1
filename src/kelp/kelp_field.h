// KelpField: one named field of a kelp group, holding a single text or, for an array field, the
// list of its values in the order they were added.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/object.h"
#include "kelp/kelp_value.h"

class KelpField : public Object {
  public:
    KelpField() = default;
    // Copies would share the value list; a field has one owner, its group.
    KelpField(const KelpField&) = delete;
    KelpField& operator=(const KelpField&) = delete;
    KelpField(KelpField&&) = default;
    KelpField& operator=(KelpField&&) = default;

    // A field named `name`: with `isArray` the value is its first array value, else its value.
    static KelpField Create(std::string_view name, std::string_view value, bool isArray);

    const std::string& getName() const { return _name; }
    // A plain field: its value, whatever the offset. An array field: the list itself for a
    // negative offset, none at or beyond the number of values, else the value at that position.
    KelpValue getValue(int offset) const;
    bool isArray() const { return _isArray; }
    // Appends an array value, turning the field into an array field.
    void addToArray(std::string_view value);

  private:
    std::string _name;
    std::optional<std::string> _value;
    std::shared_ptr<KelpValue::List> _arrayValues;
    bool _isArray = false;
};
