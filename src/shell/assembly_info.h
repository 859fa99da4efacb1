// knurl's identity: name, version, release date, copyright and where to read more.
#pragma once

#include <string>

#include "core/version.h"

struct AssemblyInfo {
    static constexpr const char* NAME = "knurl";
    static constexpr const char* VERSION = KNURL_VERSION;
    static constexpr const char* RELEASE_DATE = "2026-12-22";
    static constexpr const char* COPYRIGHT = "2026 The knurl developers";
    // knurl has no public web page yet; the homepage line points at the built-in help.
    static constexpr const char* HOMEPAGE = "Run knurl --help for usage, or read README.md";

    // "knurl 0.1.0.0 (Released: 2026-12-22)"
    static std::string versionBanner() {
        return std::string(NAME) + " " + VERSION + " (Released: " + RELEASE_DATE + ")";
    }
    static std::string copyrightLine() { return std::string("Copyright (c) ") + COPYRIGHT; }
};
