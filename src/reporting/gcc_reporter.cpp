#include "reporting/gcc_reporter.h"

#include "reporting/console.h"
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

int GccReporter::afterScan() {
    for (const FileListing& file : ListingOrder(*this))
        for (const Offense* offense : file.offenses)
            PrintLine(TerminalSafe(FormatOffense(*offense)));
    return 0;
}
