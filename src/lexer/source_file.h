// The record of one inspected file: its names, its whole text, and the text split into lines on
// demand for the rules that work line by line.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/object.h"

// What outlives the inspection of a file: offenses share this small record, never the text.
struct SourceInfo {
    std::string name;  // without its directory
    std::string path;  // the full path
};

class SourceFile : public Object {
  public:
    SourceFile() : SourceFile("", "", "") {}
    SourceFile(std::string name, std::string path, std::string source);

    const std::string& name() const { return _info->name; }
    const std::string& path() const { return _info->path; }
    const std::shared_ptr<const SourceInfo>& info() const { return _info; }

    std::string source;

    // The text split at every line feed: one more piece than there are line feeds (the piece
    // after a final line feed is ""; a text without one, the empty text included, is one piece).
    // Carriage returns stay in the pieces. Built on first use; later changes to `source` do not
    // refresh it.
    virtual const std::vector<std::string>& getLines() const;
    // Line `index` counted from 0 (a token on line n lies on getLine(n - 1)); "" for an index
    // outside the lines, so a rule that looks past the last line reads an empty line.
    virtual const std::string& getLine(int index) const;
    // Lets go of the line cache (getLines rebuilds it).
    void releaseLines() const { std::vector<std::string>().swap(_lines); }

  private:
    std::shared_ptr<const SourceInfo> _info;
    mutable std::vector<std::string> _lines;
};
