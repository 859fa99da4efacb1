// A reporter and a rule that write every call they receive into one shared log, and a scratch
// directory for source files, so the engine's calling order can be checked line by line.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/base_reporter.h"
#include "engine/base_rule.h"
#include "lexer/source_file.h"
#include "lexer/t_lexer.h"
#include "lexer/t_token.h"
#include "support/scratch_dir.h"

using CallLog = std::vector<std::string>;

class RecordingReporter : public CollectingReporter {
  public:
    explicit RecordingReporter(CallLog& log) : _log(log) {}

    void beforeScan(const std::vector<std::string>& files) override {
        std::string entry = "beforeScan";
        for (const std::string& f : files)
            entry += " " + f;
        _log.push_back(entry);
    }
    void addFile(FileReport& file, std::string rendered) override {
        for (const auto& offense : file.offenses)
            _log.push_back("offense " + offense->message.str());
        _log.push_back("file " + file.path);
        CollectingReporter::addFile(file, std::move(rendered));
    }

  private:
    CallLog& _log;
};

// Logs "<name> file" and "<name> token <index>"; `onToken` (when set) runs after the entry, so a
// test can switch rules on and off between two calls. `reporters` records the reporter the rule
// held at each call.
class RecordingRule : public BaseRule {
  public:
    RecordingRule(std::string label, CallLog& log) : label(std::move(label)), _log(log) {}

    bool looksAtToken(TokenKind kind) const override { return !looksAt || looksAt(kind); }
    std::string_view looksAtWord() const override { return word; }
    void checkFile(const SourceFile& file) override {
        _log.push_back(label + " file " + file.name());
        reporters.push_back(reporter());
        attach(nullptr);  // the inspector must hand it in again before the next call
    }
    void checkToken(const TToken& token, const TLexer& lexer, int index,
                    const SourceFile&) override {
        _log.push_back(label + " token " + std::to_string(index));
        reporters.push_back(reporter());
        sameToken = sameToken && *lexer.GetToken(index) == token;
        attach(nullptr);
        if (onToken) onToken(index);
    }

    std::string label;
    std::function<void(int)> onToken;
    std::function<bool(TokenKind)> looksAt;  // the kinds it looks at; every kind when unset
    std::string word;                        // the identifier it wants; any when empty
    std::vector<OffenseCollector*> reporters;
    bool sameToken = true;  // every token handed in was the lexer's token at that index

  private:
    CallLog& _log;
};

// The number of tokens the lexer makes of a text.
inline int tokenCount(const std::string& text) {
    TLexer lexer;
    lexer.InitWithSource(text);
    lexer.Run();
    return lexer.NumTokens();
}
