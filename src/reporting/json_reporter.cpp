#include "reporting/json_reporter.h"

#include <nlohmann/json.hpp>

#include "core/version.h"
#include "reporting/console.h"

int JsonReporter::afterFileScan(const std::string& path) {
    _inspected.add(path);
    return 0;
}

std::string JsonReporter::document() const {
    using nlohmann::ordered_json;
    ordered_json files = ordered_json::array();
    std::size_t offenseCount = 0;
    const std::vector<FileListing> listing = ListingOrder(*this, _inspected.paths(), true);
    for (const FileListing& file : listing) {
        ordered_json offenses = ordered_json::array();
        for (const Offense* offense : file.offenses) {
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
            else
                ++offenseCount;
            offenses.push_back(std::move(entry));
        }
        files.push_back({{"path", ReportPath(file.path)}, {"offenses", std::move(offenses)}});
    }
    ordered_json summary = {{"files", listing.size()}, {"offenses", offenseCount}};
    if (const std::optional<std::size_t> leftOut = leftOutByBaseline())
        summary["left_out_by_baseline"] = *leftOut;
    if (const std::size_t corrected = CorrectedCount(*this); corrected > 0)
        summary["corrected"] = corrected;
    const ordered_json document = {
        {"knurl", KNURL_VERSION},
        {"files", std::move(files)},
        {"summary", std::move(summary)},
    };
    return document.dump(2, ' ', false, ordered_json::error_handler_t::replace);
}

int JsonReporter::afterScan() {
    PrintLine(document());
    return 0;
}
