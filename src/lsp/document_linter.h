// What the language server asks of knurl's inspection: the offenses of a text held in memory
// under a path, each with its rule, position and the edits of its fix, and the text with every
// safe fix applied. The server itself knows no rule and no rules file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/edit.h"  // ByteEdit

struct Finding {
    std::string rule;        // "style/space_after_comma"; "lint/syntax" for a lexical error
    bool isError = false;    // a lexical error rather than a convention
    std::size_t offset = 0;  // where the mark starts, in bytes of the inspected text
    std::size_t length = 0;  // bytes to mark, within the line
    std::string message;
    std::vector<ByteEdit> fix;  // empty when the rule has no safe fix for it
};

class DocumentLinter {
  public:
    virtual ~DocumentLinter() = default;

    // The offenses in `text`, inspected as the file at `path` ("" for a buffer without a file),
    // under the rules file that applies to that path.
    virtual std::vector<Finding> inspect(const std::string& path, const std::string& text) = 0;
    // `text` with every safe fix applied.
    virtual std::string fixAll(const std::string& path, const std::string& text) = 0;
    // A rules file may have changed: read them afresh for the next inspection.
    virtual void reloadRules() = 0;
};
