// The type registry: every class that knurl discovers at run time (rules, reporters, services,
// serializers, option sets) is entered here once, by name, with its base type, its metadata text
// and its fields. The rest of the program asks the registry instead of listing classes by hand.
//
// Design:
// - Each subsystem has one registration function (registerRuleTypes, registerConfigTypes, ...)
//   holding one line per class; the application calls them in a fixed order at start-up
//   (registerAllTypes). No static-initialisation tricks: nothing is registered before that call.
// - A type is entered with its C++ class and its base: registry.add<Derived, Base>("Derived").
//   The base must already be registered, so derived-type lists follow registration order.
// - Fields are typed descriptors built from member pointers (MemberField<Class, T>), so setting a
//   field from a text converts to the member's own type and never goes through untyped memory.
// - Descriptors live as long as the registry (the whole process) and are compared by identity.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/errors.h"
#include "core/object.h"
#include "core/text_number.h"

// The value type of a field, as the conversions of TField::Set see it.
enum class FieldKind { Byte, Short, Int, Long, Float, Double, Text, Object };

// The value of a key in a metadata text of key=value pairs separated by single blanks (values may
// be double-quoted to hold blanks); "" when absent, the whole text for the empty key. Raises
// PlainTextError("Malformed meta data") for a pair without "=".
std::string MetaDataValue(std::string_view metadata, std::string_view key);

class TField {
  public:
    TField(std::string name, std::string metadata, FieldKind kind)
        : _name(std::move(name)), _metadata(std::move(metadata)), _kind(kind) {}
    virtual ~TField() = default;

    const std::string& Name() const { return _name; }
    std::string MetaData(std::string_view key = {}) const { return MetaDataValue(_metadata, key); }
    FieldKind Kind() const { return _kind; }

    // The field's value in text form (numbers in decimal; "" for object fields).
    virtual std::string Get(const Object& object) const = 0;
    // Sets the field from a text, converted by the field's type. Object fields raise "ERROR".
    virtual void Set(Object& object, std::string_view value) const = 0;

  private:
    std::string _name;
    std::string _metadata;
    FieldKind _kind;
};

template <class T>
constexpr FieldKind FieldKindOf() {
    if constexpr (std::is_same_v<T, std::string>)
        return FieldKind::Text;
    else if constexpr (std::is_same_v<T, float>)
        return FieldKind::Float;
    else if constexpr (std::is_same_v<T, double>)
        return FieldKind::Double;
    else if constexpr (std::is_integral_v<T> && sizeof(T) == 1)
        return FieldKind::Byte;
    else if constexpr (std::is_integral_v<T> && sizeof(T) == 2)
        return FieldKind::Short;
    else if constexpr (std::is_integral_v<T> && sizeof(T) == 4)
        return FieldKind::Int;
    else if constexpr (std::is_integral_v<T> && sizeof(T) == 8)
        return FieldKind::Long;
    else
        return FieldKind::Object;
}

// A field of class C held in the member T C::*.
template <class C, class T>
class MemberField : public TField {
  public:
    MemberField(std::string name, std::string metadata, T C::*member)
        : TField(std::move(name), std::move(metadata), FieldKindOf<T>()), _member(member) {}

    std::string Get(const Object& object) const override {
        const C& owner = ownerOf(object);
        if constexpr (std::is_same_v<T, std::string>)
            return owner.*_member;
        else if constexpr (std::is_integral_v<T> || std::is_floating_point_v<T>)
            return std::to_string(owner.*_member);
        else
            return {};
    }

    void Set(Object& object, std::string_view value) const override {
        C& owner = ownerOf(object);
        if constexpr (std::is_same_v<T, std::string>)
            owner.*_member = std::string(value);
        else if constexpr (std::is_same_v<T, bool>)
            owner.*_member = TextToLong(value) != 0;
        else if constexpr (std::is_integral_v<T>)
            owner.*_member = static_cast<T>(TextToLong(value));  // keeps the field's width
        else if constexpr (std::is_floating_point_v<T>)
            owner.*_member = static_cast<T>(TextToDouble(value));
        else
            throw PlainTextError("ERROR");
    }

  private:
    template <class O>
    static auto& ownerOf(O& object) {
        using Owner = std::conditional_t<std::is_const_v<O>, const C, C>;
        auto* owner = dynamic_cast<Owner*>(&object);
        if (!owner) throw PlainTextError("ERROR");
        return *owner;
    }

    T C::*_member;
};

class TTypeId {
  public:
    using Factory = std::function<std::unique_ptr<Object>()>;

    TTypeId(std::string name, std::string metadata, TTypeId* super, Factory factory)
        : _name(std::move(name)),
          _metadata(std::move(metadata)),
          _super(super),
          _factory(std::move(factory)) {}

    // The type of that name, letter case ignored; nullptr when there is none.
    static TTypeId* ForName(std::string_view name);
    // The exact type of an object; nullptr for a class that was never registered.
    static TTypeId* ForObject(const Object& object);
    // The descriptor of a registered C++ class.
    template <class T>
    static TTypeId* Of();

    const std::string& Name() const { return _name; }
    TTypeId* SuperType() const { return _super; }
    const std::vector<TTypeId*>& DerivedTypes() const { return _derived; }
    std::string MetaData(std::string_view key = {}) const { return MetaDataValue(_metadata, key); }
    // Whether this type is `other` or derives from it.
    bool ExtendsType(const TTypeId* other) const;

    // A new instance made by the default constructor; PlainTextError("Unable to create new
    // object") for a type that cannot be instantiated (abstract or without such a constructor).
    std::unique_ptr<Object> NewObject() const;

    // The base type's fields first (from the root down), then this type's own fields in ascending
    // order of their lower-case names.
    std::vector<const TField*> EnumFields() const;
    // The field of that name, letter case ignored: own fields first, then the base types'.
    const TField* FindField(std::string_view name) const;

  private:
    friend class TypeRegistry;
    template <class T>
    friend class TypeBuilder;

    std::string _name;
    std::string _metadata;
    TTypeId* _super;
    Factory _factory;
    void addField(std::unique_ptr<TField> field);

    std::vector<TTypeId*> _derived;
    std::vector<std::unique_ptr<TField>> _fields;  // own fields, sorted by lower-case name
};

// Adds fields to a freshly registered type: registry.add<T, Base>("T").field("x", &T::x, "...").
template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TTypeId& type) : _type(type) {}

    template <class C, class M>
    TypeBuilder& field(std::string name, M C::*member, std::string metadata = {}) {
        static_assert(std::is_base_of_v<C, T>, "the member must belong to the registered class");
        insertField(
            std::make_unique<MemberField<C, M>>(std::move(name), std::move(metadata), member));
        return *this;
    }

  private:
    void insertField(std::unique_ptr<TField> field);
    TTypeId& _type;
};

class TypeRegistry {
  public:
    static TypeRegistry& instance();

    // Enters class T under `name` with base `Base` (already registered; Object is the root).
    template <class T, class Base = Object>
    TypeBuilder<T> add(std::string name, std::string metadata = {}) {
        static_assert(std::is_base_of_v<Object, T> && std::is_base_of_v<Base, T>);
        TTypeId::Factory factory;
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            factory = [] { return std::unique_ptr<Object>(std::make_unique<T>()); };
        TTypeId& type = enter(std::type_index(typeid(T)), std::type_index(typeid(Base)),
                              std::move(name), std::move(metadata), std::move(factory));
        return TypeBuilder<T>(type);
    }

    bool contains(const std::type_info& type) const { return _byClass.count(type) != 0; }
    TTypeId* find(std::string_view name) const;
    TTypeId* find(const std::type_info& type) const;

  private:
    TypeRegistry();
    TTypeId& enter(std::type_index type, std::type_index base, std::string name,
                   std::string metadata, TTypeId::Factory factory);

    std::vector<std::unique_ptr<TTypeId>> _types;  // registration order
    std::map<std::string, TTypeId*> _byLowerName;
    std::unordered_map<std::type_index, TTypeId*> _byClass;
};

template <class T>
TTypeId* TTypeId::Of() {
    return TypeRegistry::instance().find(typeid(T));
}

template <class T>
void TypeBuilder<T>::insertField(std::unique_ptr<TField> field) {
    _type.addField(std::move(field));
}
