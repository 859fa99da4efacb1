/*
 * Stores the fields and children of a group and resolves paths through them. Fields live in a map,
 * with their order and count kept beside it, so adding and removing must update all three.
 * _children owns the child groups, while _childLookup points to the latest one added under each
 * identifier. A query walks down with getChild and ends in _getFieldOrChild.
 */
#include "kelp/kelp_group.h"

#include <algorithm>

#include "core/ascii_text.h"
#include "kelp/kelp_file_util.h"
#include "kelp/kelp_text.h"

KelpGroup::~KelpGroup() {
    std::vector<std::unique_ptr<KelpGroup>> pending = std::move(_children);
    while (!pending.empty()) {
        std::unique_ptr<KelpGroup> child = std::move(pending.back());
        pending.pop_back();
        for (auto& grandchild : child->_children)
            pending.push_back(std::move(grandchild));
        // The moves above leave null pointers behind. Without this clear, the child's own
        // destructor would queue them and then dereference null.
        child->_children.clear();
    }
}

KelpValue KelpGroup::query(std::string_view path) const {
    if (path.empty()) return {};
    if (path.find('.') == std::string_view::npos) {
        return _getFieldOrChild(KelpFile_Util::GetName(path), KelpFile_Util::GetOffset(path));
    }
    // Every segment but the last names a child of the group before it. Walked in one loop
    // rather than by handing the rest of the path to each child, so that a long path costs
    // neither stack depth nor a fresh split per level.
    const std::vector<std::string> segments = kelp_text::Split(path, '.');
    const KelpGroup* child = this;
    for (size_t i = 0; i + 1 < segments.size(); ++i) {
        // A segment without brackets passes -2, which finds a plain child but no array child:
        // plugin[1].path reaches the second plugin, plugin.path none when plugin is an array
        // group.
        child = child->getChild(KelpFile_Util::GetName(segments[i]),
                                KelpFile_Util::GetOffset(segments[i]));
        if (!child) return {};
    }
    // Only the last of the segments reads "*" as the last array child.
    const std::string& last = segments.back();
    const std::string name = KelpFile_Util::GetName(last);
    const int offset = name == "*" ? -1 : KelpFile_Util::GetOffset(last);
    return child->_getFieldOrChild(name, offset);
}

std::string KelpGroup::queryString(std::string_view path) const {
    return query(path).text();
}

KelpGroup* KelpGroup::getChild(std::string_view name, int offset) const {
    const auto found = _childLookup.find(name);
    if (found == _childLookup.end()) return nullptr;
    KelpGroup* last = found->second;
    // The flag of the latest child decides for the whole name. With three array children, offset 1
    // returns the second, while 3 and -2 match no count and give nullptr.
    if (!last->_isArray || offset == -1) return last;
    int count = 0;
    for (const auto& child : _children) {
        if (child->Identifier != last->Identifier) continue;
        if (count == offset) return child.get();
        ++count;
    }
    return nullptr;
}

KelpValue KelpGroup::getField(std::string_view name, int offset,
                              const KelpValue& defaultValue) const {
    const auto found = _fields.find(name);
    if (found == _fields.end()) return defaultValue;
    return found->second.getValue(offset);
}

std::string KelpGroup::getFieldString(std::string_view name, int offset,
                                      std::string_view defaultValue) const {
    return getField(name, offset, KelpValue::Text(std::string(defaultValue))).text();
}

int32_t KelpGroup::getFieldInt(std::string_view name, int offset, int32_t defaultValue) const {
    // A default of 7 travels as "7" and is converted back. A field that exists without a text
    // value passes "" instead of the default.
    return kelp_text::ToInt(getFieldString(name, offset, std::to_string(defaultValue)));
}

std::vector<KelpGroup*> KelpGroup::getChildren(std::string_view name) const {
    std::vector<KelpGroup*> matching;
    for (const auto& child : _children) {
        if (name.empty() || child->Identifier == name) matching.push_back(child.get());
    }
    return matching;
}

std::string KelpGroup::getMeta(std::string_view key) const {
    return _meta.get(AsciiLowered(key));
}

void KelpGroup::setMeta(std::string_view key, std::string_view value) {
    _meta.set(key, value);
}

void KelpGroup::addChild(std::unique_ptr<KelpGroup> child) {
    if (!child) return;
    // Must come before the move, which empties child. A later child with the same identifier takes
    // over this entry, while the earlier one stays in _children and is reached by offset.
    _childLookup.insert_or_assign(child->Identifier, child.get());
    _children.push_back(std::move(child));
    ++_childrenCount;
}

void KelpGroup::addField(std::string_view name, std::string_view value, bool isArray) {
    // The star stays in the key here, so "path*" and "path" are two separate fields.
    if (name.ends_with('*')) isArray = true;
    const auto found = _fields.find(name);
    if (isArray) {
        if (found != _fields.end()) {
            found->second.addToArray(value);
            return;
        }
        _fields.emplace(std::string(name), KelpField::Create(name, value, true));
        _fieldNames.emplace_back(name);
        ++_numberOfFields;
        return;
    }
    if (found == _fields.end()) {
        ++_numberOfFields;
        _fieldNames.emplace_back(name);
        _fields.emplace(std::string(name), KelpField::Create(name, value, false));
    } else {
        // The name keeps its place and the count: adding a, b and a again leaves the names a, b
        // and the second value of a.
        found->second = KelpField::Create(name, value, false);
    }
}

bool KelpGroup::fieldIsArray(std::string_view name) const {
    const auto found = _fields.find(name);
    return found != _fields.end() && found->second.isArray();
}

void KelpGroup::removeField(std::string_view name) {
    const auto found = _fields.find(name);
    if (found == _fields.end()) return;
    --_numberOfFields;
    _fields.erase(found);
    const auto listed = std::find(_fieldNames.begin(), _fieldNames.end(), name);
    if (listed != _fieldNames.end()) _fieldNames.erase(listed);
}

void KelpGroup::setIdentifier(std::string_view text) {
    if (text.empty()) text = "*";
    if (text.find_first_of(":,;") == std::string_view::npos) {
        Identifier = text;
        return;
    }
    std::string list;
    for (char c : text) {
        if (c == ' ') continue;
        list += c == ';' ? ',' : c;
    }
    // "N:foo; Type:bar" arrives here as "N:foo,Type:bar" and sets n to foo and type to bar, which
    // makes foo the identifier.
    for (const std::string& entry : kelp_text::Split(list, ',')) {
        // An entry without ":" is kept with an empty value, so it can still be looked up.
        const std::vector<std::string> pieces = kelp_text::Split(entry, ':');
        _meta.set(AsciiLowered(pieces[0]), pieces.size() > 1 ? pieces[1] : std::string());
    }
    Identifier = _meta.get("n");
}

KelpValue KelpGroup::_getFieldOrChild(std::string_view name, int offset) const {
    // The empty default marks a missing field, so that the child lookup gets its turn with the
    // same offset.
    KelpValue field = getField(name, offset, KelpValue());
    if (field) return field;
    return KelpValue::Group(getChild(name, offset));
}
