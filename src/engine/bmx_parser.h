// Inspects one file: reads it, builds its SourceFile, lexes it and calls every enabled rule,
// first once for the file and then once per token, rules in rule order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/object.h"

class BaseReporter;
class BaseRule;
class SourceFile;

class BmxParser : public Object {
  public:
    uint8_t parseIncludes = 0;
    BaseReporter* _reporter = nullptr;
    std::vector<std::string> _inputs;
    std::vector<std::string> _parsedFiles;
    std::vector<BaseRule*> _enabledRules;  // not owned

    BmxParser& setReporter(BaseReporter* reporter);
    BmxParser& addRule(BaseRule* rule);
    BmxParser& addRules(const std::vector<BaseRule*>& rules);

    // Reads, records and inspects the file at `path`. A file that cannot be read raises a
    // PlainTextError naming the path.
    std::shared_ptr<SourceFile> parse(const std::string& path);
    // Lexes an already filled SourceFile and runs the rules over it. A lexical error becomes an
    // "E" offense of the file; the rules still see the tokens read before it.
    void inspect(SourceFile& file);

    static std::string loadFile(const std::string& path);
};
