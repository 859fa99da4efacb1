/*
 * Turns the listed offenses of a file into compiler-style lines. Rendering only builds text; the
 * sink is touched in afterScan, which flushes it.
 */
#include "reporting/gcc_reporter.h"

#include "platform/console.h"
#include "reporting/console.h"
#include "reporting/console_sink.h"
#include "reporting/report_listing.h"

std::string GccReporter::FormatOffense(const Offense& offense) {
    std::string line = ReportPath(offense.path());
    line += ':';
    line += std::to_string(offense.line);
    line += ':';
    line += std::to_string(offense.byteColumn);
    line += offense.severity == Severity::Error ? ": error: " : ": warning: ";
    line += offense.message;
    line += " [";
    line += offense.rule;
    line += ']';
    return line;
}

std::string GccReporter::renderFile(const FileReport& file) const {
    std::string text;
    // The line end is added after TerminalSafe, which would otherwise show its line feed as "\x0a"
    // on a terminal.
    for (const Offense* offense : ListedOffenses(file))
        text.append(TerminalSafe(FormatOffense(*offense))).append(Console::LINE_END);
    return text;
}

void GccReporter::afterScan(const RunResult&) {
    ConsoleSink::Current().flush();
}
