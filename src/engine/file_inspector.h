// Inspects one file: reads it, builds its SourceFile, lexes it and calls every enabled rule,
// first once for the file and then once per token, rules in rule order.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/object.h"

class ImportIndex;
class ModuleIndex;
class OffenseCollector;
class BaseRule;
class Offense;
class OffenseFilter;
struct ParsedFile;
class SourceFile;
class TLexer;

// One file's offenses after the filters, as examine() leaves them for deliver().
struct ExaminedFile {
    bool readable = false;
    std::vector<std::unique_ptr<Offense>> offenses;
    // The offenses the filters withheld, when the inspector keeps them (setKeepsWithheld).
    std::vector<std::unique_ptr<Offense>> withheld;
};

class FileInspector : public Object {
  public:
    // The rule names of the offenses the inspector itself reports.
    static constexpr std::string_view SYNTAX_RULE = "lint/syntax";
    static constexpr std::string_view UNREADABLE_RULE = "lint/unreadable";

    // Where inspectFile() and inspect() hand the offenses (not owned).
    FileInspector& setReporter(OffenseCollector* reporter);
    FileInspector& addRule(BaseRule* rule);
    FileInspector& addRules(const std::vector<BaseRule*>& rules);
    // Filters see each file's offenses, in order of addition, before the reporter does.
    FileInspector& addFilter(OffenseFilter* filter);
    // Whether the syntax tree's errors are reported (SYNTAX_RULE); on by default. The tree is
    // made and handed to the rules either way.
    FileInspector& setReportsSyntaxErrors(bool reports) {
        _reportsSyntaxErrors = reports;
        return *this;
    }
    // Where the facts of the files an inspected file Includes or Imports come from (not owned;
    // may be shared with other inspectors on other threads). Without one, the rules that read
    // the model know nothing beyond the file.
    FileInspector& setModuleIndex(ModuleIndex* index) {
        _modules = index;
        return *this;
    }
    // Where the names that an inspected file's imports declare come from (not owned; may be
    // shared like the module index). Without one, what the imports declare is not known.
    FileInspector& setImportIndex(ImportIndex* index) {
        _imports = index;
        return *this;
    }
    // Off by default: the offenses the filters withhold are dropped. When on, those of the last
    // collect() wait for takeWithheld().
    FileInspector& setKeepsWithheld(bool keep);
    std::vector<std::unique_ptr<Offense>> takeWithheld() { return std::move(_withheld); }

    // Reads and inspects the file at `path`. A file that cannot be read is reported as an error
    // offense of that file (UNREADABLE_RULE, the system's reason in its message) and gives false;
    // so is one that memory does not suffice for.
    bool inspectFile(const std::string& path);
    // Inspects `text` as the contents of the file at `path` (an editor's unsaved buffer, say):
    // line ends and a byte-order mark are read as from a file.
    void inspectText(const std::string& path, std::string_view text);
    // Lexes the file and runs the rules over it. A lexical error becomes an error offense of the
    // file (SYNTAX_RULE); the rules still see the tokens read before it. The file's offenses are
    // gathered, passed through the filters and then handed to the reporter in the order found.
    // Offenses keep only the file's shared SourceInfo, so they stay valid after `file` is gone.
    void inspect(const SourceFile& file);
    // inspect() without the reporter: the file's offenses after the filters, in order. When the
    // scan stops at a lexical error, the offenses of the token checks keep no fix, since the
    // tokens past the error are unknown; the fixes of the whole-file checks (line fixes) stay.
    std::vector<std::unique_ptr<Offense>> collect(const SourceFile& file);
    // The offense of a file at `path` that cannot be read (UNREADABLE_RULE), with the system's
    // reason.
    static std::unique_ptr<Offense> unreadableOffense(const std::string& path);

    // The two halves of inspectFile(), for a runner that reads and checks files on several threads:
    // examine() reads the file and collects its offenses, touching nothing but this inspector, its
    // rules and its filters; deliver() hands them to the reporter and gives false for a file
    // that could not be read.
    // `fullPath`, when given, is the file's real path, which is then not looked up again.
    ExaminedFile examine(const std::string& path, const std::string& fullPath = {});
    // examine() of `text` given as the contents of the file at `path`.
    ExaminedFile examineText(const std::string& path, std::string_view text);
    bool deliver(ExaminedFile& examined);

  private:
    // collect() of a file whose scan and parse `parsed` holds already, when not null.
    std::vector<std::unique_ptr<Offense>> collect(const SourceFile& file, ParsedFile* parsed);
    // A rule that looks at a kind of token, and the one identifier it wants ("" for any).
    struct TokenLooker {
        BaseRule* rule = nullptr;
        std::string word;
    };
    // For each value of a token's kind byte, the rules that look at that kind, in the order they
    // were added, enabled or not.
    const std::vector<std::vector<TokenLooker>>& rulesByKind();
    // Hands token `index` to those of `lookers` that want it.
    [[gnu::noinline]] static void handToken(const std::vector<TokenLooker>& lookers,
                                            const TLexer& lexer, int index, const SourceFile& file,
                                            OffenseCollector& found);

    OffenseCollector* _reporter = nullptr;
    std::vector<BaseRule*> _rules;  // not owned; disabled ones are skipped at each call
    // rulesByKind's table, and the rules it was made for.
    std::vector<std::vector<TokenLooker>> _rulesByKind;
    std::vector<BaseRule*> _rulesByKindMadeFor;
    std::vector<OffenseFilter*> _filters;  // not owned
    ModuleIndex* _modules = nullptr;       // not owned
    ImportIndex* _imports = nullptr;       // not owned
    // Whether the file collect() is given is the one on disk (not an editor's buffer or a fix
    // pass's text), whose facts the index may then take from its inspection.
    bool _fromDisk = false;
    bool _reportsSyntaxErrors = true;
    bool _keepsWithheld = false;
    std::vector<std::unique_ptr<Offense>> _withheld;
};
