// knurl's version, where every layer can read it (reports name the tool's version).
#pragma once

inline constexpr const char* KNURL_VERSION = "0.1.0.0";
