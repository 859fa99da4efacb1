/*
 * Keeps the start-up values in one static object; getters return references into it, so a
 * reference taken earlier shows a later set.
 */
#include "core/process_paths.h"

namespace {
struct Values {
    std::vector<std::string> arguments;
    std::string launchDirectory;
    std::string applicationDirectory;
};

Values& values() {
    // Built at the first call, so it is ready even during static initialisation; no lock guards
    // later writes.
    static Values v;
    return v;
}
}  // namespace

const std::vector<std::string>& ProcessPaths::arguments() {
    return values().arguments;
}
void ProcessPaths::setArguments(std::vector<std::string> args) {
    values().arguments = std::move(args);
}

const std::string& ProcessPaths::launchDirectory() {
    return values().launchDirectory;
}
void ProcessPaths::setLaunchDirectory(std::string dir) {
    values().launchDirectory = std::move(dir);
}

const std::string& ProcessPaths::applicationDirectory() {
    return values().applicationDirectory;
}
void ProcessPaths::setApplicationDirectory(std::string dir) {
    values().applicationDirectory = std::move(dir);
}
