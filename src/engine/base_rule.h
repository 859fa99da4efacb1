// The base of every rule: the enabled flag, the reporter that the parser hands in before each
// call, the two checks a rule overrides (once per file, once per token) and the way a finished
// offense reaches the reporter.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/object.h"
#include "engine/offense.h"

class BaseReporter;
class SourceFile;
class TLexer;
class TToken;

class BaseRule : public Object {
  public:
    std::string _name;      // the rule section name, e.g. "metrics/line_length"
    std::string _category;  // "style", "metrics" or "lint"
    BaseReporter* _reporter = nullptr;
    uint8_t _isEnabled = 1;

    bool isDisabled() const { return _isEnabled == 0; }
    int enable();
    int disable();
    int setEnabled(bool flag);

    // The first token at or after `index` that is not a newline; nullptr past the end.
    const TToken* getNextNoneEmptyToken(TLexer& lexer, int index) const;
    virtual bool _tokenIsWhitespace(const TToken& token) const;

    virtual int checkToken(const TToken& token, TLexer& lexer, int index, SourceFile& file);
    virtual int checkFile(SourceFile& file);

    int addFileOffense(const SourceFile& file, std::unique_ptr<Offense> offense);
};
