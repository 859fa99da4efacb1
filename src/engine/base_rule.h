// The base of every rule: its name, the enabled flag, the two checks a rule overrides (once per
// file, once per token) and the one call through which a rule reports what it found.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/object.h"
#include "engine/offense.h"
#include "lexer/t_token.h"

class BaseReporter;
class SourceFile;
class TLexer;
namespace semantic {
class Analysis;
}

class BaseRule : public Object {
  public:
    std::string name;      // the rule section name, e.g. "metrics/line_length"
    std::string category;  // "style", "metrics" or "lint"

    bool isDisabled() const { return !_enabled; }
    // Whether the rule offers safe fixes (edits on its offenses) for what it finds.
    virtual bool isFixable() const { return false; }
    int enable();
    int disable();
    int setEnabled(bool flag);

    // A new rule of the same registered type with the same settings (every registered field, the
    // name, the category and the enabled flag) and no reporter, for a thread of its own; nullptr
    // for a rule whose type is not registered.
    std::unique_ptr<BaseRule> copyRule() const;

    // The reporter that report() hands offenses to; the parser attaches it for one file and lets
    // go of it afterwards.
    void attach(BaseReporter* reporter) { _reporter = reporter; }
    BaseReporter* reporter() const { return _reporter; }

    // The first token at or after `index` that is not a newline; nullptr past the end.
    TokenRef getNextNoneEmptyToken(const TLexer& lexer, int index) const;
    virtual bool _tokenIsWhitespace(const TToken& token) const;

    // Whether checkToken wants tokens of `kind`: the parser hands it only those. Every kind
    // unless the rule says otherwise; a rule that works on lines alone wants none.
    virtual bool looksAtToken(int kind) const;
    virtual int checkToken(const TToken& token, const TLexer& lexer, int index,
                           const SourceFile& file);
    virtual int checkFile(const SourceFile& file);
    // Whether the rule reads the file's syntax tree and semantic model: the parser then makes
    // them once per file and hands them to checkModel, after the token checks.
    virtual bool looksAtModel() const { return false; }
    virtual int checkModel(const SourceFile& file, const semantic::Analysis& analysis);
    // Whether the rule runs when the rules file says nothing about it.
    virtual bool enabledByDefault() const { return true; }

  protected:
    // Reports one finding of this rule about `file`, with the edits that mend it when the rule
    // has a safe fix for it.
    void report(const SourceFile& file, Severity severity, std::string message, Location at,
                SharedText excerpt = {}, Fix fix = {});

  private:
    BaseReporter* _reporter = nullptr;
    // `name` as the offenses share it, made again when the name changes.
    RuleName _offenseName;
    bool _enabled = true;
};
