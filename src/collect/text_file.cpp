#include "collect/text_file.h"

#include <algorithm>
#include <cstring>

#include "core/errors.h"
#include "platform/path_ops.h"
#include "platform/platform.h"
#include "platform/utf16.h"

namespace {

// UTF-16 data after its byte-order mark as UTF-8; an odd last byte is a character that cannot be
// read (U+FFFD).
std::string decodeUtf16(std::string_view bytes) {
    const bool bigEndian = static_cast<unsigned char>(bytes[0]) == 0xFE;
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(char16_t(bigEndian ? (first << 8) | second : (second << 8) | first));
    }
    if (bytes.size() % 2 != 0) units.push_back(u'\uFFFD');
    return Utf16ToUtf8(units);
}

std::string_view withoutByteOrderMark(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    return bytes;
}

// Calls onLine(line) for every line of the data, following the rules in the header.
template <typename OnLine>
void forEachLine(std::string_view bytes, OnLine&& onLine) {
    if (HasUtf16ByteOrderMark(bytes)) {
        const std::string decoded = decodeUtf16(bytes);
        forEachLine(std::string_view(decoded), onLine);
        return;
    }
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

bool HasUtf16ByteOrderMark(std::string_view bytes) {
    return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

std::vector<std::string> BytesToLines(std::string_view bytes) {
    std::vector<std::string> lines;
    forEachLine(bytes, [&](const std::string& line) { lines.push_back(line); });
    return lines;
}

std::string BytesToText(std::string_view bytes) {
    return BytesToTextInPlace(std::string(bytes));
}

std::string BytesToTextInPlace(std::string&& bytes) {
    if (HasUtf16ByteOrderMark(bytes)) bytes = decodeUtf16(bytes);
    // In place, in one pass: the text is never longer than the data but for the final line feed.
    const std::size_t start = std::string_view(bytes).starts_with("\xEF\xBB\xBF") ? 3 : 0;
    const bool endsOpen = bytes.size() > start && bytes.back() != '\n' && bytes.back() != '\0';
    // The runs between carriage returns and zero bytes move as blocks; where the next of each
    // lies is looked up again only once the copy has passed it.
    const std::size_t size = bytes.size();
    auto next = [&bytes, size](char c, std::size_t from) {
        const void* at = from < size ? std::memchr(bytes.data() + from, c, size - from) : nullptr;
        return at ? std::size_t(static_cast<const char*>(at) - bytes.data()) : size;
    };
    std::size_t nextReturn = next('\r', start);
    std::size_t nextZero = next('\0', start);
    std::size_t kept = 0;
    for (std::size_t i = start;;) {
        const std::size_t stop = std::min(nextReturn, nextZero);
        if (kept != i) std::memmove(bytes.data() + kept, bytes.data() + i, stop - i);
        kept += stop - i;
        if (stop == size) break;
        if (stop == nextZero) {
            bytes[kept++] = '\n';
            nextZero = next('\0', stop + 1);
        } else {
            nextReturn = next('\r', stop + 1);
        }
        i = stop + 1;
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
