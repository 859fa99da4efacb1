// KelpGroup: one group of a kelp document: its identifier, array flag and meta entries, its
// named fields and its child groups, with the path queries that walk down from it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/object.h"
#include "kelp/kelp_field.h"
#include "kelp/kelp_value.h"
#include "kelp/string_table.h"

class KelpGroup : public Object {
  public:
    // The offset of a path segment that has no valid offset.
    static constexpr int INVALID_OFFSET = -2;

    std::string Identifier;

    KelpGroup() = default;
    KelpGroup(const KelpGroup&) = delete;
    KelpGroup& operator=(const KelpGroup&) = delete;
    // Frees deep nestings of children without recursing once per level.
    ~KelpGroup() override;

    const std::string& getIdentifier() const { return Identifier; }
    // The number of distinct field names.
    int32_t countFields() const { return _numberOfFields; }
    int32_t countChildren() const { return _childrenCount; }
    // The field names in the order of their first addition (the list itself).
    const std::vector<std::string>& getFieldNames() const { return _fieldNames; }

    // A field or child group below this group; see KelpFile::query for paths.
    KelpValue query(std::string_view path) const;
    // The query result when it is a text, else "".
    std::string queryString(std::string_view path) const;

    // The child with this identifier: a plain child whatever the offset; of array children the
    // last one added for offset -1, else the one at that position (none for -2).
    KelpGroup* getChild(std::string_view name, int offset) const;
    // The field's value (see KelpField::getValue); `defaultValue` when there is no such field.
    KelpValue getField(std::string_view name, int offset, const KelpValue& defaultValue) const;
    // getField as text: `defaultValue` for a missing field, "" when the value is not a text
    // (an array field read with a negative offset, an offset past its values).
    std::string getFieldString(std::string_view name, int offset,
                               std::string_view defaultValue) const;
    // getFieldString converted to an integer ("12abc" 12, "$1F" 31, "%101" 5).
    int32_t getFieldInt(std::string_view name, int offset, int32_t defaultValue) const;

    // The child list itself: children added later show in it.
    const std::vector<std::unique_ptr<KelpGroup>>& getChildren() const { return _children; }
    // A new list of the children whose identifier is `name`, in order; all of them for "".
    std::vector<KelpGroup*> getChildren(std::string_view name) const;

    // The meta value under the lower-cased key; "" when there is none.
    std::string getMeta(std::string_view key) const;
    // Stores the value under `key` as given (not lower-cased).
    void setMeta(std::string_view key, std::string_view value);

    // Appends the child (nothing for a null one) and makes it the one found under its current
    // identifier.
    void addChild(std::unique_ptr<KelpGroup> child);
    // A plain field replaces any field of that name. An array field (isArray, or a name ending
    // in "*", which stays in the name) appends the value to the field of that name.
    void addField(std::string_view name, std::string_view value, bool isArray);
    // False when there is no such field.
    bool fieldIsArray(std::string_view name) const;
    // Removes the field of that name, if there is one.
    void removeField(std::string_view name);
    // "" becomes "*"; a text holding ":", "," or ";" is a meta list (key:value, separated by ","
    // or ";", spaces removed) whose "n" entry becomes the identifier.
    void setIdentifier(std::string_view text);

    // An array group is one of several groups sharing an identifier, written [name*].
    bool isArray() const { return _isArray; }
    void setIsArray(bool isArray) { _isArray = isArray; }

  private:
    // A field hides a child group of the same name.
    KelpValue _getFieldOrChild(std::string_view name, int offset) const;

    bool _isArray = false;
    StringTable _meta;
    std::map<std::string, KelpField, std::less<>> _fields;
    int32_t _numberOfFields = 0;
    std::vector<std::unique_ptr<KelpGroup>> _children;
    int32_t _childrenCount = 0;
    std::map<std::string, KelpGroup*, std::less<>> _childLookup;
    std::vector<std::string> _fieldNames;
};
