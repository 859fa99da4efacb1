#include "reporting/json_reporter.h"

#include <nlohmann/json.hpp>

#include "core/version.h"
#include "platform/console.h"
#include "reporting/console.h"
#include "reporting/console_sink.h"

namespace {

using nlohmann::ordered_json;

constexpr std::string_view kFilesMarker = "@@knurl-files@@";
constexpr std::size_t kEntryBytes = 320;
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
    // Written by hand in the layout of the document's dump, which is far cheaper than making a
    // JSON value of every offense.
    std::string text = "    {\n      \"path\": ";
    AppendJsonString(text, ReportPath(file.fullPath));
    text.append(",\n      \"offenses\": ");
    const std::vector<const Offense*> offenses = ListedOffenses(file, true);
    if (offenses.empty()) return text.append("[]\n    }");
    // Room for all of it at once: an entry takes some 250 bytes and its line, and pages reserved
    // but never written cost no memory.
    text.reserve(offenses.size() * (kEntryBytes + offenses.front()->sourceLine.size()));
    text.append("[\n");
    bool first = true;
    for (const Offense* offense : offenses) {
        text.append(first ? "        {\n" : ",\n        {\n");
        first = false;
        text.append("          \"rule\": ");
        AppendJsonString(text, offense->rule.str());
        text.append(",\n          \"severity\": \"").append(SeverityName(offense->severity));
        text.append("\",\n          \"message\": ");
        AppendJsonString(text, offense->message.str());
        text.append(",\n          \"line\": ").append(std::to_string(offense->line));
        text.append(",\n          \"column\": ").append(std::to_string(offense->byteColumn));
        text.append(",\n          \"end_column\": ").append(std::to_string(offense->byteEndColumn));
        text.append(",\n          \"source\": ");
        AppendJsonString(text, SourceLineOf(*offense));
        // Withheld offenses are listed for tools that show them, and counted nowhere.
        if (offense->withheld == Withheld::InSource)
            text.append(",\n          \"suppressed\": true");
        else if (offense->withheld == Withheld::ByBaseline)
            text.append(",\n          \"baseline\": true");
        text.append("\n        }");
    }
    return text.append("\n      ]\n    }");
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
