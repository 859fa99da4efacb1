/*
 * Records the program's classes and their fields so that they can be found by name or by C++ type
 * at run time. The registry owns the type entries and indexes them by lower-case name and by
 * class; each entry points to its base, and lookups of fields and ancestry walk that chain. A base
 * must be entered before its subclasses, so every chain ends at Object, which the registry's
 * constructor enters. Metadata texts are parsed separately, at each request.
 */
#include "core/type_registry.h"

#include "core/ascii_text.h"

#include <algorithm>
#include <stdexcept>

// Reads blank-separated key=value pairs, with quotes around a value that contains blanks: for `a=1
// b="x y"`, key "b" gives "x y". An empty key returns the whole text, and a missing key gives the
// same empty result as an empty value.
std::string MetaDataValue(std::string_view metadata, std::string_view key) {
    if (key.empty()) return std::string(metadata);
    std::string found;
    bool haveFound = false;
    size_t i = 0;
    const size_t n = metadata.size();
    while (i < n) {
        if (metadata[i] == ' ') {
            ++i;
            continue;
        }
        const size_t keyStart = i;
        while (i < n && metadata[i] != '=' && metadata[i] != ' ')
            ++i;
        // Scanning goes on after a match, so a later word without "=" raises this even when the
        // key was found.
        if (i >= n || metadata[i] != '=') throw PlainTextError("Malformed meta data");
        const std::string_view pairKey = metadata.substr(keyStart, i - keyStart);
        ++i;  // the "="
        std::string_view value;
        if (i < n && metadata[i] == '"') {
            const size_t valueStart = ++i;
            // Without a closing quote the value runs to the end of the text.
            while (i < n && metadata[i] != '"')
                ++i;
            value = metadata.substr(valueStart, i - valueStart);
            if (i < n) ++i;  // the closing quote
        } else {
            const size_t valueStart = i;
            while (i < n && metadata[i] != ' ')
                ++i;
            value = metadata.substr(valueStart, i - valueStart);
        }
        // The first of several equal keys wins. The flag is needed because the value found may
        // itself be empty.
        if (!haveFound && pairKey == key) {
            found = std::string(value);
            haveFound = true;
        }
    }
    return found;
}

TTypeId* TTypeId::ForName(std::string_view name) {
    return TypeRegistry::instance().find(name);
}

TTypeId* TTypeId::ForObject(const Object& object) {
    // typeid gives the dynamic type, as Object has virtual methods; an unregistered subclass
    // yields nullptr, not its base's entry.
    return TypeRegistry::instance().find(typeid(object));
}

// A type counts as extending itself; a null `other` gives false.
bool TTypeId::ExtendsType(const TTypeId* other) const {
    for (const TTypeId* t = this; t; t = t->_super)
        if (t == other) return true;
    return false;
}

std::unique_ptr<Object> TTypeId::NewObject() const {
    if (!_factory) throw PlainTextError("Unable to create new object");
    return _factory();
}

std::vector<const TField*> TTypeId::EnumFields() const {
    std::vector<const TField*> fields;
    // Base fields come first, so the order is sorted within each type, not over the whole list.
    if (_super) fields = _super->EnumFields();
    for (const auto& f : _fields)
        fields.push_back(f.get());
    return fields;
}

const TField* TTypeId::FindField(std::string_view name) const {
    const std::string wanted = AsciiLowered(name);
    // Starts at the type itself, so its own field hides a base field of the same name.
    for (const TTypeId* t = this; t; t = t->_super)
        for (const auto& f : t->_fields)
            if (AsciiLowered(f->Name()) == wanted) return f.get();
    return nullptr;
}

void TTypeId::addField(std::unique_ptr<TField> field) {
    _fields.push_back(std::move(field));
    // Being stable, the sort keeps names that differ only in case in the order added. Only the
    // owning pointers move, so field pointers already handed out stay valid.
    std::stable_sort(_fields.begin(), _fields.end(), [](const auto& a, const auto& b) {
        return AsciiLowered(a->Name()) < AsciiLowered(b->Name());
    });
}

TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry registry;
    return registry;
}

TypeRegistry::TypeRegistry() {
    // Entered by hand, since enter() demands a registered base and the root has none.
    auto root =
        std::make_unique<TTypeId>("Object", "", nullptr, [] { return std::make_unique<Object>(); });
    _byLowerName["object"] = root.get();
    _byClass.emplace(std::type_index(typeid(Object)), root.get());
    _types.push_back(std::move(root));
}

TTypeId* TypeRegistry::find(std::string_view name) const {
    auto it = _byLowerName.find(AsciiLowered(name));
    return it == _byLowerName.end() ? nullptr : it->second;
}

TTypeId* TypeRegistry::find(const std::type_info& type) const {
    auto it = _byClass.find(std::type_index(type));
    return it == _byClass.end() ? nullptr : it->second;
}

TTypeId& TypeRegistry::enter(std::type_index type, std::type_index base, std::string name,
                             std::string metadata, TTypeId::Factory factory) {
    // All the checks come before the first change, so a rejected type leaves the tables as they
    // were.
    if (_byClass.count(type)) throw std::logic_error("type registered twice: " + name);
    auto superIt = _byClass.find(base);
    if (superIt == _byClass.end()) throw std::logic_error("base of " + name + " is not registered");
    // Taken now because `name` is moved into the entry below.
    const std::string key = AsciiLowered(name);
    if (_byLowerName.count(key)) throw std::logic_error("type name registered twice: " + name);

    TTypeId* super = superIt->second;
    auto entry =
        std::make_unique<TTypeId>(std::move(name), std::move(metadata), super, std::move(factory));
    TTypeId& added = *entry;
    super->_derived.push_back(&added);
    _byLowerName[key] = &added;
    _byClass.emplace(type, &added);
    _types.push_back(std::move(entry));
    return added;
}
