/*
 * Flattens a kelp document into a Config, one setKey call per field of each top-level group, with
 * the group's identifier as the section name.
 */
#include "config/kelp_config_serializer.h"

#include <string>

#include "core/ascii_text.h"
#include "kelp/kelp_file.h"
#include "kelp/kelp_group.h"
#include "platform/path_ops.h"

bool KelpConfigSerializer::canLoad(std::string_view path) const {
    const std::string extension = AsciiLowered(ExtractExt(path));
    return extension == "kelp";
}

bool KelpConfigSerializer::Load(Config& config, std::string_view path) {
    // The path form the INI reader and the file-type test use: back slashes read as "/".
    const auto document = KelpFile::Load(FixPath(path));
    // Leaving before the first setKey is what keeps config untouched on failure.
    if (!document) return false;
    for (const auto& group : document->getGroups()) {
        for (const std::string& field : group->getFieldNames())
            config.setKey(group->getIdentifier(), field, group->getFieldString(field, -1, ""));
    }
    return true;
}

// Both arguments are ignored; false reports that nothing was written.
bool KelpConfigSerializer::Save(const Config&, std::string_view) {
    return false;
}
