/*
 * Splits a path segment into name and offset for the queries, so that plugin[1] gives plugin and
 * 1.
 */
#include "kelp/kelp_file_util.h"

#include "kelp/kelp_group.h"
#include "kelp/kelp_text.h"

std::string KelpFile_Util::GetName(std::string_view segment) {
    return std::string(segment.substr(0, segment.find('[')));
}

int KelpFile_Util::GetOffset(std::string_view segment) {
    const size_t open = segment.find('[');
    if (open == std::string_view::npos) return KelpGroup::INVALID_OFFSET;
    std::string_view inside = segment.substr(open + 1);
    inside = inside.substr(0, inside.find(']'));
    const int offset = kelp_text::ToInt(inside);
    // plugin[-1] therefore yields -2, not -1: brackets cannot ask for the last array child, which
    // getChild selects with -1.
    return offset < 0 ? KelpGroup::INVALID_OFFSET : offset;
}

bool KelpFile_Util::HasOffset(std::string_view segment) {
    return segment.find('[') != std::string_view::npos;
}

std::string KelpFile_Util::AssembleQuery(const std::vector<std::string>& segments) {
    return kelp_text::Join(segments, 1, '.');
}
