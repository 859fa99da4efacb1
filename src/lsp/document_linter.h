// What the language server asks of knurl's inspection: the offenses of a text held in memory
// under a path, each with its rule, position and the edits of its fix, and the text with every
// safe fix applied. The server itself knows no rule and no rules file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/edit.h"  // ByteEdit

struct Finding {
    std::string rule;        // "style/space_after_comma"; "lint/syntax" for a lexical error
    bool isError = false;    // a lexical error rather than a convention
    std::size_t offset = 0;  // where the mark starts, in bytes of the inspected text
    std::size_t length = 0;  // bytes to mark, within the line
    std::string message;
    std::vector<ByteEdit> fix;  // empty when the rule has no fix for it
    bool unsafeFix = false;     // the fix may leave the code inconsistent (a rename)
};

// One inspection: the first findings by position, at most the limit asked for, and how many more
// there were.
struct Inspection {
    std::vector<Finding> findings;
    std::size_t leftOut = 0;
    // The rules that applied, as rulesStamp gave them when the inspection began.
    std::string rulesStamp;
};

// The settings an editor gives, meaning what the command-line options of the same names mean.
struct LintSettings {
    std::string rulesFile;              // an absolute path; "" for the nearest knurl_rules.ini
    std::optional<std::string> select;  // --select: the rules to run instead of the rules file's
    std::string ignore;                 // --ignore: rules never to run
    bool unsafeFixes = false;           // --unsafe-fixes
    bool operator==(const LintSettings&) const = default;
};

class DocumentLinter {
  public:
    virtual ~DocumentLinter() = default;

    // The offenses in `text`, inspected as the file at `path` ("" for a buffer without a file),
    // under the rules file that applies to that path; the first `limit` of them by position.
    virtual Inspection inspect(const std::string& path, const std::string& text,
                               std::size_t limit) = 0;
    // `text` with every safe fix applied, and the unsafe ones too under `unsafeFixes`.
    virtual std::string fixAll(const std::string& path, const std::string& text) = 0;
    // What names the rules that apply to `path` as they are on disk now (the rules file's path,
    // identity, size and times): it changes when that file is written, replaced or removed, or a
    // nearer one appears. Costs a few file-status calls.
    virtual std::string rulesStamp(const std::string& path) = 0;
    // Takes the settings for every later inspection; gives a warning for each part of them that
    // names nothing knurl knows.
    virtual std::vector<std::string> configure(const LintSettings& settings) = 0;
};
