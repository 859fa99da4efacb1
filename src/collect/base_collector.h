// The collector contract: it holds the inputs the user named (files, directories, module names)
// and the root path, and a concrete collector turns the inputs into the ordered source list.
#pragma once

#include <string>
#include <vector>

#include "core/object.h"

class BaseCollector : public Object {
  public:
    std::vector<std::string> _files;  // the inputs, in the order they were added
    std::string _root;                // "" until setRoot

    // Replaces the inputs.
    virtual BaseCollector& setFiles(std::vector<std::string> files);
    // Sets the root path (the directory the rules file is looked for in).
    virtual BaseCollector& setRoot(std::string root);
    // Appends one input.
    virtual BaseCollector& addPath(std::string path);

    // The source file paths for the inputs, built afresh on every call.
    virtual std::vector<std::string> getSources() = 0;
    virtual std::string getRootPath() = 0;
};
