/*
 * Looks up environment variables and derives the user's configuration folder from them, with
 * FixPath run first so that the absolute test and the slash trimming meet only "/".
 */
#include "platform/environment.h"

#include <cstdlib>

#include "platform/path_ops.h"

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

namespace {
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}
}  // namespace

std::string UserConfigurationDirectory() {
    const std::string xdg = FixPath(EnvironmentValue("XDG_CONFIG_HOME"));
    if (IsAbsolutePath(xdg)) return withoutTrailingSlashes(xdg);
    const std::string home = FixPath(EnvironmentValue("HOME"));
    if (!IsAbsolutePath(home)) return "";
    const std::string base = withoutTrailingSlashes(home);
    // A home of "/" would otherwise give "//.config", which RootLength reads as a server name.
    return (base == "/" ? "" : base) + "/.config";
}
