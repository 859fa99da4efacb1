/*
 * Helpers behind the reports that tools read: they pick and order a file's offenses, shorten its
 * path, count UTF-16 units and quote text as JSON. StreamingReporter gives each rendered part to
 * RankedParts, which calls back when the part's rank is due. The callback goes through the virtual
 * writePart, where a derived reporter can add separators, and the bytes end in the current console
 * sink.
 */
#include "reporting/report_listing.h"

#include <algorithm>

#include "core/process_paths.h"
#include "platform/path_ops.h"
#include "platform/utf16.h"
#include "reporting/console_sink.h"

std::string ReportPath(std::string_view fullPath) {
    std::string launch = ProcessPaths::launchDirectory();
    if (launch.empty()) return std::string(fullPath);
    // The added slash ends the prefix at a directory boundary: with "/home/me" as launch
    // directory, "/home/me2/a.bmx" keeps its full path.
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
    // The sort must be stable: withheld offenses were appended after the reported ones, and only a
    // stable sort keeps them behind those of the same line. Without withheld offenses the function
    // has already returned, with the file's own order untouched.
    std::stable_sort(listed.begin(), listed.end(),
                     [](const Offense* a, const Offense* b) { return a->line < b->line; });
    return listed;
}

std::size_t Utf16Units(std::string_view line, std::size_t bytes) {
    bytes = std::min(bytes, line.size());
    std::size_t units = 0;
    for (std::size_t at = 0; at < bytes;) {
        // At least one byte per step, so that the loop moves on where no sequence length is found.
        // For "aé😀" (1 + 2 + 4 bytes), 7 bytes give 1 + 1 + 2 = 4 units; 5 bytes end inside the
        // last character and give 2.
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
    // An empty part is still handed over, since its rank has to be passed before later ones can go
    // out; the callback merely neither writes nor counts it. The count rises after writePart,
    // which therefore sees 0 for the first part.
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

DocumentEnds CutAround(std::string_view document, std::string_view marker) {
    std::string quoted(1, '"');
    quoted.append(marker).push_back('"');
    // The quotes are cut away with the marker, so the caller writes a complete JSON value in the
    // gap: {"r": "M"} cut at M leaves {"r": and }. The first match counts, so the quoted marker
    // must not occur earlier; without a match the whole document is `before`.
    const std::size_t at = document.find(quoted);
    if (at == std::string_view::npos) return {std::string(document), {}};
    return {std::string(document.substr(0, at)), std::string(document.substr(at + quoted.size()))};
}

namespace {

// How many bytes of the UTF-8 sequence at the start of `text` a strict decoder accepts before it
// rejects one (at least 1: a byte that starts no sequence), or all of them when the text ends
// inside the sequence; `complete` tells whether the whole sequence was there and valid.
std::size_t acceptedBytes(std::string_view text, bool& complete) {
    // Reads the first byte unchecked, so `text` must not be empty.
    const auto lead = static_cast<unsigned char>(text[0]);
    complete = false;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // Four lead bytes narrow the second byte: E0 and F0 to refuse overlong forms, ED to refuse
        // surrogates, F4 to refuse values above U+10FFFF.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 1;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= text.size()) return i;
        const auto byte = static_cast<unsigned char>(text[i]);
        const unsigned char from = i == 1 ? low : 0x80;
        const unsigned char to = i == 1 ? high : 0xBF;
        // The offending byte is not counted, so the caller reads it afresh: E2 82 41 returns 2,
        // giving one replacement character and then a plain "A".
        if (byte < from || byte > to) return i;
    }
    complete = true;
    return length;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    out.push_back('"');
    std::size_t at = 0;
    while (at < text.size()) {
        // A run of plain ASCII goes in one piece.
        std::size_t plain = at;
        while (plain < text.size()) {
            const auto byte = static_cast<unsigned char>(text[plain]);
            if (byte < 0x20 || byte >= 0x80 || byte == '"' || byte == '\\') break;
            ++plain;
        }
        out.append(text.substr(at, plain - at));
        at = plain;
        if (at >= text.size()) break;
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            switch (byte) {
                case '"':
                    out.append("\\\"");
                    break;
                case '\\':
                    out.append("\\\\");
                    break;
                case '\b':
                    out.append("\\b");
                    break;
                case '\f':
                    out.append("\\f");
                    break;
                case '\n':
                    out.append("\\n");
                    break;
                case '\r':
                    out.append("\\r");
                    break;
                case '\t':
                    out.append("\\t");
                    break;
                default:
                    out.append("\\u00");
                    out.push_back(kHex[byte >> 4]);
                    out.push_back(kHex[byte & 15]);
            }
            ++at;
            continue;
        }
        bool complete = false;
        const std::size_t accepted = acceptedBytes(text.substr(at), complete);
        if (complete)
            out.append(text.substr(at, accepted));
        else
            out.append(kReplacement);
        // `accepted` is at least 1 even for a bad byte, which keeps the loop advancing.
        at += accepted;
    }
    out.push_back('"');
}
