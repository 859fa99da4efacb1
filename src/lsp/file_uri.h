// "file:" URIs and the paths they name. knurl keeps the client's URI text for its replies, tells
// documents apart by the URI's normal form, and uses the path only to find the rules file and to
// name the inspected file.
#pragma once

#include <string>
#include <string_view>

// The path a "file:" URI names, with its percent escapes decoded and "/" separators
// ("file:///c%3A/game/main.bmx" gives "c:/game/main.bmx"); "" for any other URI.
std::string PathFromFileUri(std::string_view uri);

// The "file:" URI of an absolute path, escaping what a URI path may not hold.
std::string FileUriFromPath(std::string_view path);

// The form under which two spellings of one file's URI compare equal: the scheme and a
// "localhost" host dropped to "file:///", escapes of unreserved characters ("%64" for "d")
// decoded and the others' hex digits upper-cased, and, when `windowsDrives` is set, a drive
// letter lower-cased with its colon unescaped ("file:///C%3A/x" and "file:///c:/x" agree). Any
// other URI is its own normal form.
std::string NormalizedFileUri(std::string_view uri, bool windowsDrives);
