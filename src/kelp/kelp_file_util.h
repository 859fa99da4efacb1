// KelpFile_Util: reading one segment of a kelp query path, a name with an optional offset in
// brackets such as plugin[1], and rejoining the segments that follow the first.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/object.h"

class KelpFile_Util : public Object {
  public:
    // The text before the first "["; the whole segment when it has none.
    static std::string GetName(std::string_view segment);
    // The integer between the first "[" and the next "]" (or the end); -2, the invalid offset,
    // without a "[" and for a negative number. "[*]" and "[ 1 ]" read as 0 and 1.
    static int GetOffset(std::string_view segment);
    static bool HasOffset(std::string_view segment);
    // The segments after the first, joined with "."; "" for a single segment.
    static std::string AssembleQuery(const std::vector<std::string>& segments);
};
