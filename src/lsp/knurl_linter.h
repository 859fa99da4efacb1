// The inspection behind the language server: knurl's rules over a text held in memory, each
// document under the rules file that the command line would use for that document's folder (the
// nearest knurl_rules.ini upwards).
// One configured set of rules is kept per folder until the rules files may have changed.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lsp/document_linter.h"

class KnurlLinter : public DocumentLinter {
  public:
    // With a `rulesFile` every document is inspected under that file instead of the nearest
    // knurl_rules.ini of its folder.
    explicit KnurlLinter(std::string rulesFile = "");
    ~KnurlLinter() override;

    std::vector<Finding> inspect(const std::string& path, const std::string& text) override;
    std::string fixAll(const std::string& path, const std::string& text) override;
    void reloadRules() override;

  private:
    struct RuleSet;
    RuleSet& rulesFor(const std::string& path);

    std::string _rulesFile;
    std::map<std::string, std::unique_ptr<RuleSet>> _ruleSets;  // by folder
};
