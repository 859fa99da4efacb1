/*
 * Turns "file:" URIs into paths and back, and brings their spellings to one form, purely by string
 * work that never touches the disk. PathFromFileUri and NormalizedFileUri both cut the text after
 * the scheme at its first "/" into a host and the rest. The first decodes every well-formed escape
 * because its result is a path, while the second decodes only unreserved characters because its
 * result must stay a URI. FileUriFromPath goes the other way, escaping byte by byte.
 */
#include "lsp/file_uri.h"

#include "core/ascii_text.h"

namespace {

// Gives -1 for a non-digit, so callers must test both digits before combining them.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes in one pass: "%2541" becomes "%41", not "A".
std::string percentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text. A cut or malformed escape such as "%4" or "%zz"
        // fails here, and its "%" is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
            continue;
        }
        out += text[i];
    }
    return out;
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDriveLetterPath(std::string_view path) {
    return path.size() >= 3 && path[0] == '/' && isLetter(path[1]) && path[2] == ':';
}

bool isUnreserved(char c) {
    return isLetter(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string PathFromFileUri(std::string_view uri) {
    constexpr std::string_view scheme = "file://";
    if (uri.size() < scheme.size() || AsciiLowered(uri.substr(0, scheme.size())) != scheme)
        return "";
    uri.remove_prefix(scheme.size());
    // The authority (a host name, usually empty) stands before the path's first "/"; a UNC host
    // becomes "//host".
    const std::size_t slash = uri.find('/');
    const std::string_view host = uri.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? "" : uri.substr(slash);
    // The query and fragment are cut off before decoding, so an escaped "#" in a file name
    // survives: "/a%23b#top" gives "/a#b".
    std::string path = percentDecoded(rest.substr(0, rest.find_first_of("?#")));
    for (char& c : path)
        if (c == '\\') c = '/';
    // Tested after decoding, so "/c%3A/x" counts too, and before a host is put in front, since the
    // test expects the drive letter at index 1.
    if (isDriveLetterPath(path)) path.erase(0, 1);
    if (!host.empty() && AsciiLowered(host) != "localhost") path = "//" + std::string(host) + path;
    return path;
}

std::string FileUriFromPath(std::string_view path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    if (!path.empty() && path[0] != '/') uri += '/';  // "c:/x" gives "file:///c%3A/x"
    for (char c : path) {
        // A plain char may be negative from 0x80 up, which would index before the start of `hex`.
        // As unsigned, byte 0xC3 gives "%C3".
        const auto byte = static_cast<unsigned char>(c);
        if (isLetter(c) || (c >= '0' && c <= '9') ||
            std::string_view("-._~/").find(c) != std::string_view::npos) {
            uri += c;
        } else {
            uri += '%';
            uri += hex[byte >> 4];
            uri += hex[byte & 15];
        }
    }
    return uri;
}

std::string NormalizedFileUri(std::string_view uri, bool windowsDrives) {
    constexpr std::string_view scheme = "file://";
    if (uri.size() < scheme.size() || AsciiLowered(uri.substr(0, scheme.size())) != scheme)
        return std::string(uri);
    uri.remove_prefix(scheme.size());
    const std::size_t slash = uri.find('/');
    std::string host(uri.substr(0, slash));
    if (AsciiLowered(host) == "localhost") host.clear();
    const std::string_view rest = slash == std::string_view::npos ? "" : uri.substr(slash);

    std::string path;
    path.reserve(rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '%' && i + 2 < rest.size() && hexValue(rest[i + 1]) >= 0 &&
            hexValue(rest[i + 2]) >= 0) {
            const int value = hexValue(rest[i + 1]) * 16 + hexValue(rest[i + 2]);
            // Reserved characters stay escaped, since decoding "%2F" would add a separator and
            // name another path. "%2f" only becomes "%2F".
            if (isUnreserved(static_cast<char>(value))) {
                path += static_cast<char>(value);
            } else {
                static constexpr char hex[] = "0123456789ABCDEF";
                path += '%';
                path += hex[value >> 4];
                path += hex[value & 15];
            }
            i += 2;
            continue;
        }
        path += rest[i];
    }
    if (windowsDrives && path.size() >= 2 && path[0] == '/' && isLetter(path[1])) {
        // The loop above has upper-cased the hex digits, so "%3A" is the one spelling to look for.
        // With a path of just two characters, comparing from index 2 is still valid and finds
        // nothing.
        if (path.compare(2, 3, "%3A") == 0) path.replace(2, 3, ":");
        if (path.size() >= 3 && path[2] == ':' && path[1] <= 'Z')
            path[1] = char(path[1] - 'A' + 'a');
    }
    return "file://" + AsciiLowered(host) + path;
}
