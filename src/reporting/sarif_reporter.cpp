#include "reporting/sarif_reporter.h"

#include <map>
#include <nlohmann/json.hpp>

#include "core/process_paths.h"
#include "core/version.h"
#include "reporting/console.h"
#include "reporting/rule_catalog.h"
#include "rules/rule_documentation.h"

namespace {

using nlohmann::ordered_json;

std::string levelOf(Severity severity) {
    return severity == Severity::Error ? "error" : "warning";
}

// A full path as a file URI: file:///home/me/a.bmx, file:///C:/game/a.bmx.
std::string fileUri(std::string_view fullPath) {
    std::string uri = "file://";
    if (!fullPath.starts_with('/')) uri += '/';
    return uri + SarifReporter::EncodeUri(fullPath);
}

// A byte column (from 1) of the offense's line as the UTF-16 column that SARIF counts; the byte
// column itself when the offense has no line.
int utf16Column(const Offense& offense, int byteColumn) {
    const std::string_view line = offense.sourceLine;
    if (line.empty()) return byteColumn;
    const auto bytes = std::size_t(byteColumn - 1);
    // Past the line's end (a mark after its last byte), the bytes beyond count one each.
    const std::size_t inLine = std::min(bytes, line.size());
    return int(Utf16Units(line, inLine) + (bytes - inLine)) + 1;
}

}  // namespace

std::string SarifReporter::EncodeUri(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri;
    uri.reserve(path.size());
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                           c == '/' || (c == ':' && uri.size() == 1);
        if (plain) {
            uri.push_back(c);
            continue;
        }
        uri.push_back('%');
        uri.push_back(kHex[byte >> 4]);
        uri.push_back(kHex[byte & 15]);
    }
    return uri;
}

std::string SarifReporter::document() const {
    // The rules: every rule knurl knows, then any other that an offense names, each with its
    // index for the results.
    std::vector<ReportedRule> rules = KnownRules();
    std::map<std::string, std::size_t> ruleIndex;
    for (std::size_t i = 0; i < rules.size(); ++i)
        ruleIndex[rules[i].name] = i;
    for (const auto& offense : offenses()) {
        if (ruleIndex.count(offense->rule)) continue;
        ruleIndex[offense->rule] = rules.size();
        rules.push_back(DescribeRule(offense->rule.str()));
    }
    ordered_json ruleList = ordered_json::array();
    for (const ReportedRule& rule : rules) {
        ordered_json entry = {
            {"id", rule.name},
            {"shortDescription", {{"text", rule.description}}},
        };
        if (rule.info) {
            entry["fullDescription"] = {{"text", RuleFullDescription(*rule.info)}};
            entry["help"] = {{"text", RuleHelpText(*rule.info)}};
            entry["helpUri"] = RuleHelpUri(*rule.info);
        }
        entry["defaultConfiguration"] = {{"level", levelOf(rule.level)}};
        ruleList.push_back(std::move(entry));
    }

    const std::string launch = ProcessPaths::launchDirectory();
    ordered_json results = ordered_json::array();
    for (const FileListing& file : ListingOrder(*this, {}, true)) {
        const std::string shown = ReportPath(file.path);
        ordered_json artifact = {{"uri", fileUri(file.path)}};
        if (shown != file.path) artifact = {{"uri", EncodeUri(shown)}, {"uriBaseId", "SRCROOT"}};
        for (const Offense* offense : file.offenses) {
            ordered_json region = {{"startLine", std::max(offense->line, 1)}};
            if (offense->byteColumn >= 1) {
                region["startColumn"] = utf16Column(*offense, offense->byteColumn);
                if (offense->byteEndColumn > offense->byteColumn)
                    region["endColumn"] = utf16Column(*offense, offense->byteEndColumn);
            }
            ordered_json result = {
                {"ruleId", offense->rule},
                {"ruleIndex", ruleIndex[offense->rule]},
                {"level", levelOf(offense->severity)},
                {"message", {{"text", offense->message}}},
                {"locations",
                 ordered_json::array({{{"physicalLocation",
                                        {{"artifactLocation", artifact}, {"region", region}}}}})},
            };
            if (offense->withheld != Withheld::No)
                result["suppressions"] = ordered_json::array(
                    {{{"kind",
                       offense->withheld == Withheld::InSource ? "inSource" : "external"}}});
            results.push_back(std::move(result));
        }
    }

    ordered_json run = {
        {"tool",
         {{"driver",
           {{"name", "knurl"},
            {"version", KNURL_VERSION},
            {"semanticVersion", KNURL_SEMVER},
            {"rules", std::move(ruleList)}}}}},
    };
    if (!launch.empty())
        run["originalUriBaseIds"] = {
            {"SRCROOT", {{"uri", fileUri(launch.ends_with('/') ? launch : launch + "/")}}}};
    run["columnKind"] = "utf16CodeUnits";
    run["results"] = std::move(results);
    const ordered_json log = {
        {"$schema", "https://json.schemastore.org/sarif-2.1.0.json"},
        {"version", "2.1.0"},
        {"runs", ordered_json::array({std::move(run)})},
    };
    return log.dump(2, ' ', false, ordered_json::error_handler_t::replace);
}

int SarifReporter::afterScan() {
    PrintLine(document());
    return 0;
}
