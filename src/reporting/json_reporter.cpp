#include "reporting/json_reporter.h"

#include <nlohmann/json.hpp>

#include "core/version.h"
#include "platform/console.h"
#include "reporting/console.h"
#include "reporting/console_sink.h"

namespace {

using nlohmann::ordered_json;

constexpr std::string_view kFilesMarker = "@@knurl-files@@";
// Where a file's entry stands in the document: inside the top object's "files" array.
constexpr std::size_t kEntryIndent = 4;

std::string dumped(const ordered_json& value) {
    return value.dump(2, ' ', false, ordered_json::error_handler_t::replace);
}

// The document with the files' list left as a marker, `summary` in its place.
std::string frame(ordered_json summary) {
    return dumped({
        {"knurl", KNURL_VERSION},
        {"files", std::string(kFilesMarker)},
        {"summary", std::move(summary)},
    });
}

}  // namespace

void JsonReporter::beforeScan(const std::vector<std::string>&) {
    writeOut(CutAround(frame(ordered_json::object()), kFilesMarker).before);
}

std::string JsonReporter::renderFile(const FileReport& file) const {
    if (!file.listed) return {};
    ordered_json offenses = ordered_json::array();
    for (const Offense* offense : ListedOffenses(file, true)) {
        ordered_json entry = {
            {"rule", offense->rule},
            {"severity", std::string(SeverityName(offense->severity))},
            {"message", offense->message},
            {"line", offense->line},
            {"column", offense->byteColumn},
            {"end_column", offense->byteEndColumn},
            {"source", std::string(SourceLineOf(*offense))},
        };
        // Withheld offenses are listed for tools that show them, and counted nowhere.
        if (offense->withheld == Withheld::InSource)
            entry["suppressed"] = true;
        else if (offense->withheld == Withheld::ByBaseline)
            entry["baseline"] = true;
        offenses.push_back(std::move(entry));
    }
    const ordered_json entry = {{"path", ReportPath(file.fullPath)},
                                {"offenses", std::move(offenses)}};
    return IndentLines(dumped(entry), kEntryIndent);
}

void JsonReporter::writePart(std::string_view part) {
    writeOut(_partsWritten == 0 ? "[\n" : ",\n");
    writeOut(part);
}

void JsonReporter::afterScan(const RunResult& result) {
    writeOut(_partsWritten == 0 ? "[]" : "\n  ]");
    ordered_json summary = {{"files", _partsWritten}, {"offenses", result.uncorrectedCount()}};
    if (result.leftOutByBaseline) summary["left_out_by_baseline"] = *result.leftOutByBaseline;
    if (result.corrected > 0) summary["corrected"] = result.corrected;
    writeOut(CutAround(frame(std::move(summary)), kFilesMarker).after);
    writeOut(Console::LINE_END);
    ConsoleSink::Current().flush();
}
