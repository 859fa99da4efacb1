#include "reporting/report_listing.h"

#include <algorithm>

#include "core/process_paths.h"
#include "platform/path_ops.h"
#include "platform/utf16.h"
#include "reporting/console_sink.h"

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

std::vector<const Offense*> ListedOffenses(const FileReport& file, bool withheld) {
    std::vector<const Offense*> listed;
    listed.reserve(file.offenses.size() + (withheld ? file.withheld.size() : 0));
    for (const auto& offense : file.offenses)
        if (!offense->corrected) listed.push_back(offense.get());
    if (!withheld || file.withheld.empty()) return listed;
    for (const auto& offense : file.withheld)
        listed.push_back(offense.get());
    std::stable_sort(listed.begin(), listed.end(),
                     [](const Offense* a, const Offense* b) { return a->line < b->line; });
    return listed;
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

void StreamingReporter::addFile(FileReport& file, std::string rendered) {
    if (!file.listed) return;
    _parts.add(file.rank, std::move(rendered), [&](std::string_view part) {
        if (part.empty()) return;
        writePart(part);
        ++_partsWritten;
    });
}

void StreamingReporter::writePart(std::string_view part) {
    writeOut(part);
}

void StreamingReporter::writeOut(std::string_view text) {
    ConsoleSink::Current().write(text);
}

std::string IndentLines(std::string_view text, std::size_t spaces) {
    const std::string indent(spaces, ' ');
    std::string indented;
    indented.reserve(text.size() + text.size() / 16 + spaces);
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        indented.append(indent);
        if (end == std::string_view::npos) {
            indented.append(text.substr(start));
            break;
        }
        indented.append(text.substr(start, end + 1 - start));
        start = end + 1;
    }
    return indented;
}

DocumentEnds CutAround(std::string_view document, std::string_view marker) {
    std::string quoted(1, '"');
    quoted.append(marker).push_back('"');
    const std::size_t at = document.find(quoted);
    if (at == std::string_view::npos) return {std::string(document), {}};
    return {std::string(document.substr(0, at)), std::string(document.substr(at + quoted.size()))};
}
