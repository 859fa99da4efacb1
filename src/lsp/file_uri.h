// "file:" URIs and the paths they name. knurl keeps the client's URI text for its replies and
// uses the path only to find the rules file and to name the inspected file.
#pragma once

#include <string>
#include <string_view>

// The path a "file:" URI names, with its percent escapes decoded and "/" separators
// ("file:///c%3A/game/main.bmx" gives "c:/game/main.bmx"); "" for any other URI.
std::string PathFromFileUri(std::string_view uri);

// The "file:" URI of an absolute path, escaping what a URI path may not hold.
std::string FileUriFromPath(std::string_view path);
