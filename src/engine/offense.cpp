#include "engine/offense.h"

const std::string& Offense::path() const {
    static const std::string kNoPath;
    return file ? file->path : kNoPath;
}
