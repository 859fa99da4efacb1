// knurl's version, where every layer can read it (reports name the tool's version). The build
// passes it in from the project version in CMakeLists.txt, the one place it is written, which
// the Debian package and the manual page carry as well.
#pragma once

#if !defined(KNURL_PROJECT_VERSION) || !defined(KNURL_SEMANTIC_VERSION)
#error "KNURL_PROJECT_VERSION and KNURL_SEMANTIC_VERSION come from the build (CMakeLists.txt)"
#endif

// "0.1.0.0": what --version prints and the package's version.
inline constexpr const char* KNURL_VERSION = KNURL_PROJECT_VERSION;
// "0.1.0": the first three parts, for formats that want a semantic version (SARIF).
inline constexpr const char* KNURL_SEMVER = KNURL_SEMANTIC_VERSION;
