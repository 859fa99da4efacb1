/*
 * Looks up values by dotted path in a list of groups and writes fields into them. The typed
 * queries go through `query`, which picks the group by the first path segment, lets the group
 * answer and keeps what was found in `_queryCache`. setValue and addGroup do not clear that cache,
 * so resetCache has to be called before a path asked for earlier is looked up anew.
 */
#include "kelp/kelp_file.h"

#include "core/ascii_text.h"
#include "core/text_number.h"
#include "kelp/kelp_file_exception.h"
#include "kelp/kelp_file_loader.h"
#include "kelp/kelp_file_util.h"
#include "kelp/kelp_stream.h"
#include "kelp/kelp_text.h"

// A negative index is refused before the cast could turn it into a huge one; an index past the end
// throws std::out_of_range from `at`.
KelpGroup& KelpFile::getGroupAtIndex(int index) const {
    if (index < 0) throw std::out_of_range("KelpFile::getGroupAtIndex: negative index");
    return *_groups.at(static_cast<size_t>(index));
}

bool KelpFile::queryBool(std::string_view path) const {
    const std::string text = queryString(path);
    // Any number from 1 up counts as true, as does `true` in any letter case.
    return kelp_text::ToInt(text) >= 1 || AsciiLowered(text) == "true";
}

int32_t KelpFile::queryInt(std::string_view path) const {
    return kelp_text::ToInt(queryString(path));
}

float KelpFile::queryFloat(std::string_view path) const {
    return static_cast<float>(TextToDouble(queryString(path)));
}

std::string KelpFile::queryString(std::string_view path) const {
    return query(path).text();
}

KelpValue KelpFile::query(std::string_view path) const {
    if (path.empty()) return {};
    const auto cached = _queryCache.find(path);
    if (cached != _queryCache.end()) return cached->second;

    const std::vector<std::string> segments = kelp_text::Split(path, '.');
    const KelpGroup* group =
        getGroup(KelpFile_Util::GetName(segments[0]), KelpFile_Util::GetOffset(segments[0]));
    if (!group) return {};
    KelpValue result = group->query(KelpFile_Util::AssembleQuery(segments));
    // A none is not kept: it would behave as not cached anyway.
    if (result) _queryCache.insert_or_assign(std::string(path), result);
    return result;
}

std::vector<KelpGroup*> KelpFile::getNodes(std::string_view criteria) const {
    if (criteria.find('[') == std::string_view::npos) return {};
    // The outer two characters are dropped unseen: `[a:1,b:2]` leaves `a:1,b:2`. Under two
    // characters the subtraction would wrap around, hence the test.
    const std::string_view inner =
        criteria.size() < 2 ? std::string_view() : criteria.substr(1, criteria.size() - 2);
    // A criterion without ":" asks for an empty (or missing) meta entry.
    StringTable wanted;
    for (const std::string& part : kelp_text::Split(inner, ',')) {
        const std::vector<std::string> pieces = kelp_text::Split(part, ':');
        const std::string value =
            pieces.size() > 1 ? std::string(TrimControl(pieces[1])) : std::string();
        // Only the key is lowered: `[Kind:Big]` asks for `kind` with the value `Big`, letter case
        // and all.
        const std::string key = AsciiLowered(pieces[0]);
        wanted.set(TrimControl(key), value);
    }
    std::vector<KelpGroup*> matching;
    for (const auto& group : _groups) {
        bool matches = true;
        for (const auto& [key, value] : wanted) {
            if (group->getMeta(key) != value) {
                matches = false;
                break;
            }
        }
        if (matches) matching.push_back(group.get());
    }
    return matching;
}

// The offset counts only groups of the same name: among three array groups `item`, 1 gives the
// second. A group that is no array is returned whatever the offset, and -1 takes the first match.
KelpGroup* KelpFile::getGroup(std::string_view name, int offset) const {
    int count = 0;
    for (const auto& group : _groups) {
        if (group->Identifier != name) continue;
        if (!group->isArray() || offset == -1) return group.get();
        if (count == offset) return group.get();
        ++count;
    }
    return nullptr;
}

// Cuts at the last dot, as _getFieldName does: `a.b.c` is field `c` of group `a.b`. Without a dot
// the group name is empty and the whole path is the field.
std::string KelpFile::_getGroupName(std::string_view path) {
    const size_t dot = path.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(path.substr(0, dot));
}

std::string KelpFile::_getFieldName(std::string_view path) {
    const size_t dot = path.rfind('.');
    return std::string(dot == std::string_view::npos ? path : path.substr(dot + 1));
}

std::unique_ptr<KelpFile> KelpFile::Load(const std::string& path) {
    return KelpFile_Loader::Load(path);
}

std::unique_ptr<KelpFile> KelpFile::Load(KelpStream& stream) {
    return KelpFile_Loader::Load(stream);
}

std::unique_ptr<KelpFile> KelpFile::LoadFromString(std::string_view text) {
    KelpStream stream{std::string(text)};
    return Load(stream);
}

void KelpFile::setValue(std::string_view path, std::string_view value) {
    // Checked before anything is changed, so a refused path leaves the groups as they were.
    if (query(path).isGroup()) {
        throw KelpFileException("Cannot set value for entire group '" + std::string(path) + "'");
    }
    const std::string groupName = _getGroupName(path);
    const std::string fieldName = _getFieldName(path);
    if (KelpGroup* group = getGroup(groupName, -1)) {
        group->addField(fieldName, value, false);
        return;
    }
    auto group = std::make_unique<KelpGroup>();
    group->setIdentifier(groupName);
    group->addField(fieldName, value, false);
    addGroup(std::move(group));
}

void KelpFile::addGroup(std::unique_ptr<KelpGroup> group) {
    // Null is dropped here because the searches dereference each entry without a test.
    if (group) _groups.push_back(std::move(group));
}

void KelpFile::resetCache() {
    _queryCache.clear();
}
