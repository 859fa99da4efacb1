// The record of one inspected file: its names, its whole text and time stamp, and the text split
// into lines on demand for the rules that work line by line.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/object.h"

// Offenses share ownership of their file, so a file lives exactly as long as something reports on
// it (enable_shared_from_this lets a rule's SourceFile& become that shared owner).
class SourceFile : public Object, public std::enable_shared_from_this<SourceFile> {
  public:
    bool isModule = false;
    std::string moduleName;
    std::string name;  // without its directory
    std::string path;
    std::string source;
    std::string lastModified;
    // Filled by the first getLines() or getLine(); later changes to `source` do not refresh it.
    mutable std::vector<std::string> _lines;

    // The text split at every line feed: one more piece than there are line feeds (the piece
    // after a final line feed is ""; a text without one, the empty text included, is one piece).
    // Carriage returns stay in the pieces.
    virtual const std::vector<std::string>& getLines() const;
    // Line `index` counted from 0 (a token on line n lies on getLine(n - 1)); "" for an index
    // outside the lines, so a rule that looks past the last line reads an empty line.
    virtual const std::string& getLine(int index) const;
};
