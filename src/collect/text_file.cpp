#include "collect/text_file.h"

#include "core/errors.h"
#include "platform/path_ops.h"
#include "platform/platform.h"

namespace {

std::string_view withoutByteOrderMark(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    return bytes;
}

// Calls onLine(line) for every line of the data, following the rules in the header.
template <typename OnLine>
void forEachLine(std::string_view bytes, OnLine&& onLine) {
    bytes = withoutByteOrderMark(bytes);
    std::string line;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        line.clear();
        while (pos < bytes.size() && bytes[pos] != '\n' && bytes[pos] != '\0') {
            if (bytes[pos] != '\r') line += bytes[pos];
            ++pos;
        }
        if (pos < bytes.size()) ++pos;  // the line feed or zero byte belongs to no line
        onLine(line);
    }
}

std::optional<std::string> readBytes(std::string_view path) {
    return Platform::ReadFile(FixPath(path));
}

}  // namespace

std::vector<std::string> BytesToLines(std::string_view bytes) {
    std::vector<std::string> lines;
    forEachLine(bytes, [&](const std::string& line) { lines.push_back(line); });
    return lines;
}

std::string BytesToText(std::string_view bytes) {
    return BytesToTextInPlace(std::string(bytes));
}

std::string BytesToTextInPlace(std::string&& bytes) {
    // In place, in one pass: the text is never longer than the data but for the final line feed.
    const std::size_t start = std::string_view(bytes).starts_with("\xEF\xBB\xBF") ? 3 : 0;
    const bool endsOpen = bytes.size() > start && bytes.back() != '\n' && bytes.back() != '\0';
    std::size_t kept = 0;
    for (std::size_t i = start; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r') continue;
        bytes[kept++] = c == '\0' ? '\n' : c;
    }
    bytes.resize(kept);
    if (endsOpen) bytes.push_back('\n');
    return std::move(bytes);
}

std::optional<std::vector<std::string>> ReadLines(std::string_view path) {
    std::optional<std::string> bytes = readBytes(path);
    if (!bytes) return std::nullopt;
    return BytesToLines(*bytes);
}

std::optional<std::string> LoadText(std::string_view path) {
    std::optional<std::string> bytes = readBytes(path);
    if (!bytes) return std::nullopt;
    return BytesToTextInPlace(std::move(*bytes));
}

std::string CannotOpenFileMessage(std::string_view path) {
    return "Cannot open file \"" + std::string(path) + "\"";
}
