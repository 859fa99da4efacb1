/*
 * Builds and reads a variant of four alternatives, where asking for one it does not hold yields an
 * empty result instead of an exception.
 */
#include "kelp/kelp_value.h"

KelpValue KelpValue::Text(std::string text) {
    KelpValue value;
    value._value = std::move(text);
    return value;
}

KelpValue KelpValue::ValueList(std::shared_ptr<const List> list) {
    KelpValue value;
    // A null list stays nothing, because list() dereferences the stored pointer without a check.
    if (list) value._value = std::move(list);
    return value;
}

KelpValue KelpValue::Group(KelpGroup* group) {
    KelpValue value;
    if (group) value._value = group;
    return value;
}

const std::string& KelpValue::text() const {
    // Static, so the returned reference stays valid after the call.
    static const std::string empty;
    const auto* text = std::get_if<std::string>(&_value);
    return text ? *text : empty;
}

const KelpValue::List& KelpValue::list() const {
    static const List empty;
    const auto* list = std::get_if<std::shared_ptr<const List>>(&_value);
    return list ? **list : empty;
}

KelpGroup* KelpValue::group() const {
    const auto* group = std::get_if<KelpGroup*>(&_value);
    return group ? *group : nullptr;
}
