// The inspection behind the language server: knurl's rules over a text held in memory, each
// document under the rules file that the command line would use for that document's folder (the
// nearest knurl_rules.ini upwards), or the one the settings name.
// One configured set of rules is kept per folder while its rules file stays as it was.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lsp/document_linter.h"

class ImportIndex;
class ModuleIndex;

class KnurlLinter : public DocumentLinter {
  public:
    // With a `rulesFile` every document is inspected under that file instead of the nearest
    // knurl_rules.ini of its folder, unless the settings name another.
    // With a `moduleDirectory` the rules know what each document's imports declare.
    explicit KnurlLinter(std::string rulesFile = "", std::string moduleDirectory = "");
    ~KnurlLinter() override;

    Inspection inspect(const std::string& path, const std::string& text,
                       std::size_t limit) override;
    std::string fixAll(const std::string& path, const std::string& text) override;
    std::string rulesStamp(const std::string& path) override;
    std::vector<std::string> configure(const LintSettings& settings) override;

  private:
    struct RuleSet;
    RuleSet& rulesFor(const std::string& path, std::string& stamp);
    std::string folderOf(const std::string& path) const;
    std::string rulesFileIn(const std::string& folder) const;

    std::string _commandLineRulesFile;
    LintSettings _settings;
    std::map<std::string, std::unique_ptr<RuleSet>> _ruleSets;  // by folder
    // The facts of the files the documents Include and Import, kept for the session: a file's
    // are made again only once it is itself inspected (so another document's view of it may be
    // stale until then).
    std::unique_ptr<ModuleIndex> _modules;
    // The names the modules and files of the documents' imports declare, kept alike; null
    // without a module directory.
    std::unique_ptr<ImportIndex> _imports;
};
