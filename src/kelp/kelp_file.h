// KelpFile: a kelp document in memory, its top-level groups in file order, with path queries
// (general.window.width, plugin[1].path) answered through a per-document cache.
//
// Reading a document:
//     std::unique_ptr<KelpFile> doc = KelpFile::Load(path);   // nullptr: cannot be opened
//     for (const auto& group : doc->getGroups())
//         for (const std::string& name : group->getFieldNames())
//             use(group->getIdentifier(), name, group->getFieldString(name, -1, ""));
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/object.h"
#include "kelp/kelp_group.h"
#include "kelp/kelp_value.h"

class KelpStream;

class KelpFile : public Object {
  public:
    // The top-level groups in the order they were added (the list itself).
    const std::vector<std::unique_ptr<KelpGroup>>& getGroups() const { return _groups; }
    // The group at this 0-based position; std::out_of_range outside the list.
    KelpGroup& getGroupAtIndex(int index) const;
    int32_t countGroups() const { return static_cast<int32_t>(_groups.size()); }

    // The typed queries read queryString: queryBool is true for a number of 1 or more or the
    // text "true" in any case; queryInt and queryFloat give 0 where no number starts the text.
    bool queryBool(std::string_view path) const;
    int32_t queryInt(std::string_view path) const;
    float queryFloat(std::string_view path) const;
    // The query result when it is a text, else "".
    std::string queryString(std::string_view path) const;
    // What the path names: the first segment a top-level group, then child groups, the last a
    // field (its text, or its value list) or a child group. A one-segment path yields none.
    // Results are cached per path until resetCache(), also across changes to the document.
    KelpValue query(std::string_view path) const;

    // The top-level groups whose meta entries match every key:value of "[key:value, ...]"
    // (keys in any case, values exactly); an empty list when none match.
    std::vector<KelpGroup*> getNodes(std::string_view criteria) const;
    // The top-level group with this identifier: a plain one whatever the offset; of array
    // groups the first for -1, else the one at that position (none for -2).
    KelpGroup* getGroup(std::string_view name, int offset) const;

    // The document read from a file, nullptr when the file cannot be opened; from an open
    // stream (closed afterwards); or from a text, one byte per character. A "[" as the very
    // last byte of the input raises KelpFileException (a read past the end).
    static std::unique_ptr<KelpFile> Load(const std::string& path);
    static std::unique_ptr<KelpFile> Load(KelpStream& stream);
    static std::unique_ptr<KelpFile> LoadFromString(std::string_view text);

    // Sets the field named by the last segment in the top-level group named by the rest (a
    // new group when there is none). Raises KelpFileException when the path names a group.
    void setValue(std::string_view path, std::string_view value);
    // Appends a group (nothing for a null one).
    void addGroup(std::unique_ptr<KelpGroup> group);
    // Forgets every cached query result.
    void resetCache();

  private:
    // Everything before the last "."; "" without one.
    static std::string _getGroupName(std::string_view path);
    // The last "."-separated segment.
    static std::string _getFieldName(std::string_view path);

    std::vector<std::unique_ptr<KelpGroup>> _groups;
    // A memo of query(), so it may change in const queries.
    mutable std::map<std::string, KelpValue, std::less<>> _queryCache;
};
