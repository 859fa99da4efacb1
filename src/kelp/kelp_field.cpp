/*
 * Builds fields and answers lookups, with `_isArray` deciding whether the single value or the list
 * is read.
 */
#include "kelp/kelp_field.h"

KelpField KelpField::Create(std::string_view name, std::string_view value, bool isArray) {
    KelpField field;
    field._name = name;
    if (isArray) {
        field.addToArray(value);
    } else {
        field._value = std::string(value);
    }
    return field;
}

KelpValue KelpField::getValue(int offset) const {
    if (!_isArray) return _value ? KelpValue::Text(*_value) : KelpValue();
    if (offset < 0) return KelpValue::ValueList(_arrayValues);
    if (static_cast<size_t>(offset) >= _arrayValues->size()) return {};
    return KelpValue::Text((*_arrayValues)[static_cast<size_t>(offset)]);
}

void KelpField::addToArray(std::string_view value) {
    // The list is made before the flag is set, because getValue dereferences it in an array field
    // without a test.
    if (!_arrayValues) _arrayValues = std::make_shared<KelpValue::List>();
    _isArray = true;
    _arrayValues->emplace_back(value);
}
