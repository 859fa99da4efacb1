#include "reporting/report_listing.h"

#include <algorithm>
#include <map>

#include "core/process_paths.h"
#include "platform/path_ops.h"
#include "platform/utf16.h"

std::string ReportPath(std::string_view fullPath) {
    std::string launch = ProcessPaths::launchDirectory();
    if (launch.empty()) return std::string(fullPath);
    if (launch.back() != '/') launch.push_back('/');
    if (fullPath.size() > launch.size() && fullPath.starts_with(launch))
        return std::string(fullPath.substr(launch.size()));
    return std::string(fullPath);
}

std::string_view SourceLineOf(const Offense& offense) {
    std::string_view line = offense.sourceLine;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

std::vector<FileListing> ListingOrder(const BaseReporter& reporter,
                                      const std::set<std::string>& inspected, bool withheld) {
    std::map<std::string, std::vector<const Offense*>> files;
    for (const std::string& path : inspected)
        files[path];
    for (const auto& [path, offenses] : reporter.fileOffenses()) {
        std::vector<const Offense*>& kept = files[path];
        for (const Offense* offense : offenses)
            if (!offense->corrected) kept.push_back(offense);
    }
    if (withheld)
        for (const auto& [path, offenses] : reporter.withheldOffenses())
            files[path].insert(files[path].end(), offenses.begin(), offenses.end());
    std::vector<FileListing> listing;
    listing.reserve(files.size());
    for (auto& [path, offenses] : files) {
        std::stable_sort(offenses.begin(), offenses.end(),
                         [](const Offense* a, const Offense* b) { return a->line < b->line; });
        listing.push_back({path, std::move(offenses)});
    }
    return listing;
}

std::size_t CorrectedCount(const BaseReporter& reporter) {
    std::size_t count = 0;
    for (const auto& offense : reporter.offenses())
        count += offense->corrected ? 1 : 0;
    return count;
}

std::size_t Utf16Units(std::string_view line, std::size_t bytes) {
    bytes = std::min(bytes, line.size());
    std::size_t units = 0;
    for (std::size_t at = 0; at < bytes;) {
        const std::size_t length = std::max<std::size_t>(Utf8SequenceLength(line.substr(at)), 1);
        // A position inside a character stands at its start.
        if (at + length > bytes) break;
        units += length == 4 ? 2 : 1;
        at += length;
    }
    return units;
}

void InspectedFiles::add(const std::string& path) {
    _paths.insert(RealPath(path));
}
