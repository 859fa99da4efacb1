#include "engine/baseline.h"

#include <nlohmann/json.hpp>

#include "lexer/source_file.h"
#include "platform/output_file.h"
#include "platform/platform.h"

namespace {

using Json = nlohmann::json;

std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}

// The reason a document is no baseline, or "" when it is one.
std::string shapeFault(const Json& document) {
    if (!document.is_object()) return "the document is not a JSON object";
    // A later format may count differently; reading it as this one would hide or invent offenses.
    if (!document.contains("version")) return "it has no \"version\"";
    const Json& version = document["version"];
    if (!version.is_number()) return "its \"version\" is not a number";
    if (version != Baseline::VERSION)
        return "its \"version\" is " + version.dump() + ", not " +
               std::to_string(Baseline::VERSION);
    if (!document.contains("files")) return "it has no \"files\" object";
    const Json& files = document["files"];
    if (!files.is_object()) return "\"files\" is not an object";
    for (const auto& [file, rules] : files.items()) {
        if (!rules.is_object()) return "the entry of " + quoted(file) + " is not an object";
        for (const auto& [rule, count] : rules.items())
            if (!count.is_number_unsigned())
                return "the count of " + quoted(rule) + " in " + quoted(file) +
                       " is not a whole number";
    }
    return "";
}

// A file's offenses per rule, in the order found.
std::map<std::string, std::size_t> countByRule(
    const std::vector<std::unique_ptr<Offense>>& offenses) {
    std::map<std::string, std::size_t> counts;
    for (const auto& offense : offenses)
        if (offense) ++counts[offense->rule];
    return counts;
}

}  // namespace

Baseline Baseline::Load(const std::string& path) {
    const std::optional<std::string> text = Platform::ReadFile(path);
    if (!text)
        throw BaselineException("Cannot read the baseline " + quoted(path) + ": " +
                                Platform::ReadFailureReason(path));
    return Parse(*text, path);
}

Baseline Baseline::Parse(std::string_view text, const std::string& source) {
    Json document;
    try {
        document = Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw BaselineException("The baseline " + quoted(source) +
                                " is not valid JSON: " + e.what());
    }
    const std::string fault = shapeFault(document);
    if (!fault.empty())
        throw BaselineException("The baseline " + quoted(source) +
                                " is no knurl baseline: " + fault);
    Baseline baseline;
    for (const auto& [file, rules] : document["files"].items())
        for (const auto& [rule, count] : rules.items())
            baseline.counts[file][rule] = count.get<std::size_t>();
    return baseline;
}

std::string Baseline::toJson() const {
    Json files = Json::object();
    for (const auto& [file, rules] : counts)
        for (const auto& [rule, count] : rules)
            files[file][rule] = count;
    const Json document = {{"files", files}, {"version", VERSION}};
    // Bytes that are not UTF-8 (a Latin-1 file name) are written as U+FFFD rather than failing.
    return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

void Baseline::save(const std::string& path) const {
    // Whole or not at all, and as -o writes its report: through a link, keeping what a file is.
    OutputFile file(path);
    if (!file.open() || !file.write(toJson()) || !file.commit())
        throw BaselineException("Cannot write the baseline " + quoted(path) + ": " +
                                file.failure());
}

std::string Baseline::FileKey(std::string_view fullPath, std::string_view launchDirectory) {
    std::string_view dir = launchDirectory;
    while (dir.size() > 1 && dir.ends_with('/'))
        dir.remove_suffix(1);
    if (dir.empty() || !fullPath.starts_with(dir)) return std::string(fullPath);
    std::string_view rest = fullPath.substr(dir.size());
    if (dir.ends_with('/')) return std::string(rest);          // the root directory
    if (!rest.starts_with('/')) return std::string(fullPath);  // "/a/bc" is not below "/a/b"
    return std::string(rest.substr(1));
}

void BaselineRecorder::filter(const SourceFile& file, const TLexer&, OffenseList& offenses,
                              OffenseList*) {
    std::map<std::string, std::size_t> counts = countByRule(offenses);
    const std::string key = Baseline::FileKey(file.path(), _launchDirectory);
    const std::lock_guard lock(_mutex);
    // A file inspected again (each pass of --fix) is recorded as it was seen last.
    if (counts.empty())
        _baseline.counts.erase(key);
    else
        _baseline.counts[key] = std::move(counts);
}

Baseline BaselineRecorder::baseline() const {
    const std::lock_guard lock(_mutex);
    return _baseline;
}

BaselineFilter::BaselineFilter(Baseline baseline, std::string launchDirectory)
    : _baseline(std::move(baseline)), _launchDirectory(std::move(launchDirectory)) {}

void BaselineFilter::filter(const SourceFile& file, const TLexer&, OffenseList& offenses,
                            OffenseList* withheld) {
    const std::string key = Baseline::FileKey(file.path(), _launchDirectory);
    const auto recorded = _baseline.counts.find(key);
    if (recorded == _baseline.counts.end()) return;
    const std::map<std::string, std::size_t> found = countByRule(offenses);
    auto covered = [&](const std::string& rule) {
        const auto limit = recorded->second.find(rule);
        return limit != recorded->second.end() && found.at(rule) <= limit->second;
    };
    const std::size_t dropped =
        withhold(offenses, withheld, Withheld::ByBaseline,
                 [&](const Offense& offense) { return covered(offense.rule); });
    const std::lock_guard lock(_mutex);
    // A file inspected again (each pass of --fix) counts as it was seen last.
    std::size_t& counted = _leftOutByFile[key];
    _leftOut = _leftOut - counted + dropped;
    counted = dropped;
}

std::size_t BaselineFilter::leftOut() const {
    const std::lock_guard lock(_mutex);
    return _leftOut;
}
