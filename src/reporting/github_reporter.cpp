/*
 * Turns the listed offenses of a file into workflow command lines. Path, rule and message are
 * escaped one by one before they are joined, so the separators of the command itself stay raw.
 * Rendering only builds text, and afterScan flushes the sink.
 */
#include "reporting/github_reporter.h"

#include "platform/console.h"
#include "reporting/console.h"
#include "reporting/console_sink.h"
#include "reporting/report_listing.h"

namespace {

// Replaces just the bytes found in `reserved`: a line feed (10) becomes "%0A", a colon (58) "%3A".
// Both callers reserve "%" too, or a message that already holds "%0A" would be read as a line
// feed.
std::string escape(std::string_view text, std::string_view reserved) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        if (reserved.find(c) == std::string_view::npos) {
            escaped.push_back(c);
            continue;
        }
        const auto byte = static_cast<unsigned char>(c);
        escaped.push_back('%');
        escaped.push_back(kHex[byte >> 4]);
        escaped.push_back(kHex[byte & 15]);
    }
    return escaped;
}

}  // namespace

std::string GithubReporter::EscapeData(std::string_view text) {
    return escape(text, "%\r\n");
}

std::string GithubReporter::EscapeProperty(std::string_view text) {
    return escape(text, "%\r\n:,");
}

std::string GithubReporter::FormatOffense(const Offense& offense) {
    std::string command = offense.severity == Severity::Error ? "::error" : "::warning";
    command += " file=" + EscapeProperty(ReportPath(offense.path()));
    command += ",line=" + std::to_string(offense.line);
    command += ",col=" + std::to_string(offense.byteColumn);
    // GitHub's end column is the last marked column, not the one after it.
    if (offense.byteEndColumn > offense.byteColumn)
        command += ",endColumn=" + std::to_string(offense.byteEndColumn - 1);
    command += ",title=" + EscapeProperty(offense.rule.str());
    // The message comes last, so its colons and commas can stay as they are.
    command += "::" + EscapeData(offense.message.str());
    return command;
}

std::string GithubReporter::renderFile(const FileReport& file) const {
    std::string text;
    // Carriage returns and line feeds are already escaped here, so TerminalSafe changes only other
    // control bytes.
    for (const Offense* offense : ListedOffenses(file))
        text.append(TerminalSafe(FormatOffense(*offense))).append(Console::LINE_END);
    return text;
}

void GithubReporter::afterScan(const RunResult&) {
    ConsoleSink::Current().flush();
}
