// KelpValue: what a kelp field read or a path query yields: nothing, a text, the value list of an
// array field, or a group of the document.
#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

class KelpGroup;

class KelpValue {
  public:
    using List = std::vector<std::string>;

    // Nothing.
    KelpValue() = default;
    static KelpValue Text(std::string text);
    // The list itself, shared with its field: values appended later show in it.
    static KelpValue ValueList(std::shared_ptr<const List> list);
    static KelpValue Group(KelpGroup* group);

    bool isNone() const { return std::holds_alternative<std::monostate>(_value); }
    bool isText() const { return std::holds_alternative<std::string>(_value); }
    bool isList() const { return std::holds_alternative<std::shared_ptr<const List>>(_value); }
    bool isGroup() const { return std::holds_alternative<KelpGroup*>(_value); }
    explicit operator bool() const { return !isNone(); }

    // The text; "" unless isText().
    const std::string& text() const;
    // The values of the array field; an empty list unless isList().
    const List& list() const;
    // The group; nullptr unless isGroup(). The document owns it.
    KelpGroup* group() const;

  private:
    std::variant<std::monostate, std::string, std::shared_ptr<const List>, KelpGroup*> _value;
};
