/*
 * Writes a run as one SARIF log around results that arrive file by file. beforeScan dumps the
 * whole document with a marker in place of the results, writes what precedes it and keeps the
 * rest; renderFile turns one file's offenses into text without changing the reporter; writePart
 * adds the array's punctuation, and afterScan closes the array and writes the kept rest. The
 * indentation in the hand-written strings has to match the two-space dump around them. prepareScan
 * must have filled the rule index before a file is rendered, or its results carry no ruleIndex.
 */
#include "reporting/sarif_reporter.h"

#include <map>
#include <nlohmann/json.hpp>

#include "core/process_paths.h"
#include "core/version.h"
#include "platform/console.h"
#include "reporting/console.h"
#include "reporting/console_sink.h"
#include "reporting/rule_catalog.h"
#include "rules/rule_documentation.h"

namespace {

using nlohmann::ordered_json;

// SARIF gets two levels here: any severity other than Error becomes a warning.
std::string levelOf(Severity severity) {
    return severity == Severity::Error ? "error" : "warning";
}

// A full path as a file URI: file:///home/me/a.bmx, file:///C:/game/a.bmx.
std::string fileUri(std::string_view fullPath) {
    std::string uri = "file://";
    // A path such as C:/game/a.bmx has no leading slash, so the third slash of the URI is added
    // here.
    if (!fullPath.starts_with('/')) uri += '/';
    return uri + SarifReporter::EncodeUri(fullPath);
}

// A byte column (from 1) of the offense's line as the UTF-16 column that SARIF counts; the byte
// column itself when the offense has no line.
int utf16Column(const Offense& offense, int byteColumn) {
    const std::string_view line = offense.sourceLine;
    if (line.empty()) return byteColumn;
    // Needs a column of at least 1, as 0 would wrap to a huge count; renderFile checks this before
    // it calls.
    const auto bytes = std::size_t(byteColumn - 1);
    // Past the line's end (a mark after its last byte), the bytes beyond count one each.
    const std::size_t inLine = std::min(bytes, line.size());
    // For the line "é=1" (4 bytes), byte column 3 has 2 bytes before it, which are 1 unit, so the
    // result is 2. Byte column 6 has 5 before it: 3 units in the line, 1 beyond, result 5.
    return int(Utf16Units(line, inLine) + (bytes - inLine)) + 1;
}

// CutAround takes the first quoted match, so no earlier string in the document may equal this one.
constexpr std::string_view kResultsMarker = "@@knurl-results@@";
std::string dumped(const ordered_json& value) {
    // With the replace handler, invalid UTF-8 in a value becomes U+FFFD; the library's default
    // would throw.
    return value.dump(2, ' ', false, ordered_json::error_handler_t::replace);
}

}  // namespace

std::string SarifReporter::EncodeUri(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri;
    uri.reserve(path.size());
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        // A colon stays only as the second character, where a drive letter has it: "C:/a b"
        // becomes "C:/a%20b", while "/a:b" becomes "/a%3Ab".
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

void SarifReporter::setRuleNames(const std::vector<std::string>& names) {
    // New names make the prepared list and index stale, so beforeScan has to build them again.
    _prepared = false;
    _extraRules.clear();
    for (const std::string& name : names) {
        bool known = false;
        for (const ReportedRule& rule : KnownRules())
            known = known || rule.name == name;
        if (!known) _extraRules.push_back(name);
    }
}

void SarifReporter::prepareScan() {
    _rules = KnownRules();
    for (const std::string& name : _extraRules)
        _rules.push_back(DescribeRule(name));
    _ruleIndex.clear();
    // The map's size before the insertion serves as the rule's position in _rules, which holds as
    // long as the names are distinct.
    for (const ReportedRule& rule : _rules)
        _ruleIndex.emplace(rule.name, _ruleIndex.size());
    _prepared = true;
}

void SarifReporter::beforeScan(const std::vector<std::string>&) {
    // Preparation may already have happened through a direct call; otherwise it is done now,
    // before the rules are listed.
    if (!_prepared) prepareScan();
    ordered_json ruleList = ordered_json::array();
    for (const ReportedRule& rule : _rules) {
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
    ordered_json run = {
        {"tool",
         {{"driver",
           {{"name", "knurl"},
            {"version", KNURL_VERSION},
            {"semanticVersion", "0.1.0"},
            {"rules", std::move(ruleList)}}}}},
    };
    // The base URI must end in a slash, since resolving a relative reference drops whatever
    // follows the last one. With no launch directory the entry is left out, and ReportPath then
    // returns full paths, so no result refers to SRCROOT.
    if (!launch.empty())
        run["originalUriBaseIds"] = {
            {"SRCROOT", {{"uri", fileUri(launch.ends_with('/') ? launch : launch + "/")}}}};
    run["columnKind"] = "utf16CodeUnits";
    run["results"] = std::string(kResultsMarker);
    const ordered_json log = {
        {"$schema", "https://json.schemastore.org/sarif-2.1.0.json"},
        {"version", "2.1.0"},
        {"runs", ordered_json::array({std::move(run)})},
    };
    DocumentEnds ends = CutAround(dumped(log), kResultsMarker);
    _after = std::move(ends.after);
    writeOut(ends.before);
}

std::string SarifReporter::renderFile(const FileReport& file) const {
    if (!file.listed) return {};
    const std::vector<const Offense*> offenses = ListedOffenses(file, true);
    // An empty text makes the base class skip the file, so it gets no separator either.
    if (offenses.empty()) return {};
    // Written by hand in the layout of the log's dump, which is far cheaper than making a JSON
    // value of every result.
    const std::string shown = ReportPath(file.fullPath);
    std::string artifact = "                \"artifactLocation\": {\n                  \"uri\": ";
    // A path that ReportPath shortened lies below the launch directory and is given relative to
    // SRCROOT; an unchanged one becomes an absolute file URI. The block is built once because all
    // results of the file share it.
    if (shown != file.fullPath) {
        AppendJsonString(artifact, EncodeUri(shown));
        artifact.append(",\n                  \"uriBaseId\": \"SRCROOT\"");
    } else {
        AppendJsonString(artifact, fileUri(file.fullPath));
    }
    artifact.append("\n                },\n");
    std::string text;
    // Room for all of it at once (a result takes some 700 bytes): pages reserved but never
    // written cost no memory.
    text.reserve(offenses.size() * (800 + artifact.size()));
    for (const Offense* offense : offenses) {
        // Separates results within this file's part; writePart puts the comma between parts.
        if (!text.empty()) text.append(",\n");
        text.append("        {\n          \"ruleId\": ");
        AppendJsonString(text, offense->rule.str());
        if (const auto index = _ruleIndex.find(offense->rule.str()); index != _ruleIndex.end())
            text.append(",\n          \"ruleIndex\": ").append(std::to_string(index->second));
        text.append(",\n          \"level\": \"").append(levelOf(offense->severity));
        text.append("\",\n          \"message\": {\n            \"text\": ");
        AppendJsonString(text, offense->message.str());
        text.append(
            "\n          },\n          \"locations\": [\n            {\n"
            "              \"physicalLocation\": {\n");
        text.append(artifact);
        text.append("                \"region\": {\n                  \"startLine\": ");
        text.append(std::to_string(std::max(offense->line, 1)));
        if (offense->byteColumn >= 1) {
            text.append(",\n                  \"startColumn\": ");
            text.append(std::to_string(utf16Column(*offense, offense->byteColumn)));
            // An empty or missing mark gets a start column but no end.
            if (offense->byteEndColumn > offense->byteColumn) {
                text.append(",\n                  \"endColumn\": ");
                text.append(std::to_string(utf16Column(*offense, offense->byteEndColumn)));
            }
        }
        text.append("\n                }\n              }\n            }\n          ]");
        if (offense->withheld != Withheld::No) {
            text.append(
                ",\n          \"suppressions\": [\n            {\n              \"kind\": ");
            text.append(offense->withheld == Withheld::InSource ? "\"inSource\"" : "\"external\"");
            text.append("\n            }\n          ]");
        }
        text.append("\n        }");
    }
    return text;
}

void SarifReporter::writePart(std::string_view part) {
    // The count rises only after this call, so 0 means the first part, which opens the array. Two
    // parts come out as "[", part, ",", part, and afterScan adds the closing bracket.
    writeOut(_partsWritten == 0 ? "[\n" : ",\n");
    writeOut(part);
}

void SarifReporter::afterScan(const RunResult&) {
    // With no part written the bracket was never opened, so the empty array goes out whole.
    // Otherwise the closing bracket is indented by six spaces, the depth of the "results" key in
    // the dump.
    writeOut(_partsWritten == 0 ? "[]" : "\n      ]");
    writeOut(_after);
    writeOut(Console::LINE_END);
    ConsoleSink::Current().flush();
}
