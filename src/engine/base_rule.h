// The base of every rule: the catalogue entry that names it, the enabled flag, the two checks a
// rule overrides (once per file, once per token) and the one call through which a rule reports
// what it found. A rule class derives from RuleOf<itself>, which lets it copy itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/object.h"
#include "engine/offense.h"
#include "engine/rule_info.h"
#include "lexer/t_token.h"

class OffenseCollector;
class SourceFile;
class TLexer;
namespace semantic {
class Analysis;
}
namespace syntax {
class SyntaxTree;
}

class BaseRule : public Object {
  public:
    std::string name;      // the entry's name, e.g. "metrics/line_length"
    std::string category;  // the entry's category: "style", "metrics" or "lint"

    // Gives the rule its catalogue entry, which outlives it, and the entry's name and category.
    void setInfo(const RuleInfo& info);
    // The entry; nullptr for a rule made outside the catalogue (in a test).
    const RuleInfo* info() const { return _info; }

    bool isDisabled() const { return !_enabled; }
    // Whether the rule offers fixes (edits on its offenses) for what it finds, as its entry says.
    bool isFixable() const { return _info && _info->fix != FixSafety::None; }
    void enable();
    void disable();
    void setEnabled(bool flag);

    // A new rule of the same class with the same settings, entry and enabled flag and no
    // reporter, for a thread of its own; nullptr for a rule that cannot copy itself.
    std::unique_ptr<BaseRule> copyRule() const;
    // The copy itself, made by RuleOf; the base cannot copy.
    virtual std::unique_ptr<BaseRule> clone() const { return nullptr; }

    // Where report() hands offenses to; the inspector attaches it for one file and lets go of it
    // afterwards.
    void attach(OffenseCollector* reporter) { _reporter = reporter; }
    OffenseCollector* reporter() const { return _reporter; }

    // The first token at or after `index` that is not a newline; nullptr past the end.
    TokenRef getNextNoneEmptyToken(const TLexer& lexer, int index) const;
    virtual bool _tokenIsWhitespace(const TToken& token) const;

    // Whether checkToken wants tokens of `kind`: the inspector hands it only those. Every kind
    // unless the rule says otherwise; a rule that works on lines alone wants none.
    virtual bool looksAtToken(TokenKind kind) const;
    // Of the identifiers (TokenKind::Id) among those, the one word that checkToken wants, in any
    // letter case: the inspector hands it no other identifier. "" for every identifier.
    virtual std::string_view looksAtWord() const { return {}; }
    virtual void checkToken(const TToken& token, const TLexer& lexer, int index,
                            const SourceFile& file);
    virtual void checkFile(const SourceFile& file);
    // Once per file, after checkFile, with the file's syntax tree (made once and shared by every
    // rule; it holds token indexes into `lexer`). The tree of a file with syntax errors holds
    // what could be read, with Error nodes where the parser skipped tokens.
    virtual void checkTree(const syntax::SyntaxTree& tree, const TLexer& lexer,
                           const SourceFile& file);
    // Whether the rule reads the file's semantic model: the inspector then makes it once per file
    // whose tree has no syntax error and hands it to checkModel, after the tree checks.
    virtual bool looksAtModel() const { return false; }
    virtual void checkModel(const SourceFile& file, const semantic::Analysis& analysis);

  protected:
    // Reports one finding of this rule about `file` at a byte range of one of its lines, with the
    // edits that mend it when the rule has a fix for it. The listing shows the line in the form
    // `at.shown` names. A message equal to the rule's last one is not stored again, so a rule
    // whose message is fixed text passes it as a view and nothing is allocated for it.
    void report(const SourceFile& file, Severity severity, std::string message, Location at,
                Fix fix = {});
    void report(const SourceFile& file, Severity severity, std::string_view message, Location at,
                Fix fix = {});
    void report(const SourceFile& file, Severity severity, const char* message, Location at,
                Fix fix = {}) {
        report(file, severity, std::string_view(message), at, std::move(fix));
    }

  private:
    // Hands on one offense with the message in _lastMessage.
    void emit(const SourceFile& file, Severity severity, Location at, Fix&& fix);

    const RuleInfo* _info = nullptr;
    OffenseCollector* _reporter = nullptr;
    // `name` as the offenses share it, made again when the name changes.
    RuleName _offenseName;
    SharedString _lastMessage;  // the message of the last offense reported
    bool _enabled = true;
};

// The base a rule class names itself in: `class Style_SpaceAfterCommaRule : public
// RuleOf<Style_SpaceAfterCommaRule>`. Its copy is a member-wise copy of the rule.
template <class Derived, class Base = BaseRule>
class RuleOf : public Base {
  public:
    using Base::Base;
    std::unique_ptr<BaseRule> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};
