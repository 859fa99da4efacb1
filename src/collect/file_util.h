// Stateless file helpers: joining two paths and a file's time information.
#pragma once

#include <string>

#include "collect/file_information.h"

class File_Util {
  public:
    static constexpr const char* SEPARATOR = "/";

    // Joins two paths: "" on either side gives the other; each leading "../" (or "..\") of b
    // climbs one directory of a; exactly one separator is left between the two. No other
    // normalisation: "C:/a/b" and "../c" give "C:/a/c", "C:/a/" and "/c" give "C:/a/c".
    static std::string PathCombine(const std::string& a, const std::string& b);

    // FileInformation::GetFileInfo(path).
    static FileInformation GetInfo(const std::string& path);
};
