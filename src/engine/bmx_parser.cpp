#include "engine/bmx_parser.h"

#include <cstdlib>

#include "collect/file_util.h"
#include "collect/text_file.h"
#include "engine/base_reporter.h"
#include "engine/base_rule.h"
#include "lexer/source_file.h"
#include "lexer/t_lexer.h"
#include "lexer/t_token.h"
#include "platform/path_ops.h"

BmxParser& BmxParser::setReporter(BaseReporter* reporter) {
    _reporter = reporter;
    return *this;
}

BmxParser& BmxParser::addRule(BaseRule* rule) {
    _enabledRules.push_back(rule);
    return *this;
}

BmxParser& BmxParser::addRules(const std::vector<BaseRule*>& rules) {
    for (BaseRule* rule : rules)
        if (rule) addRule(rule);
    return *this;
}

namespace {
// "[line:column] message\n" from the scanner, split into its position and its bare message.
struct LexicalError {
    int line = 0;
    int column = 0;
    std::string message;
};

LexicalError parseLexicalError(const std::string& text) {
    LexicalError error;
    error.message = text;
    if (!error.message.empty() && error.message.back() == '\n') error.message.pop_back();
    if (error.message.empty() || error.message[0] != '[') return error;
    const size_t colon = error.message.find(':');
    const size_t close = error.message.find("] ");
    if (colon == std::string::npos || close == std::string::npos || colon > close) return error;
    error.line = std::atoi(error.message.c_str() + 1);
    error.column = std::atoi(error.message.c_str() + colon + 1);
    error.message.erase(0, close + 2);
    return error;
}
}  // namespace

std::string BmxParser::loadFile(const std::string& path) {
    return LoadTextFile(path);
}

std::shared_ptr<SourceFile> BmxParser::parse(const std::string& path) {
    auto file = std::make_shared<SourceFile>();
    file->source = loadFile(path);
    file->name = StripDir(path);
    file->path = RealPath(path);
    file->lastModified = File_Util::GetInfo(file->path).toString();
    inspect(*file);
    // The split lines are a cache for the rules; a file with offenses stays alive for the
    // listing, so the cache is let go once the rules are done (getLines rebuilds it).
    std::vector<std::string>().swap(file->_lines);
    return file;
}

void BmxParser::inspect(SourceFile& file) {
    TLexer lexer;
    lexer.InitWithSource(file.source);
    if (!lexer.Run() && _reporter) {
        // A scan cut short is reported as an error of the file; the rules below still run over
        // the tokens read before it.
        const LexicalError error = parseLexicalError(lexer.GetError());
        auto offense = Offense::Create(&file, error.message, 1);
        offense->setLocation(error.line, error.column, 1);
        if (error.line >= 1) offense->setExcerpt(file.getLine(error.line - 1));
        _reporter->addFileOffense(file, std::move(offense));
    }

    for (BaseRule* rule : _enabledRules) {
        if (rule->isDisabled()) continue;
        rule->_reporter = _reporter;
        rule->checkFile(file);
    }
    for (int i = 0; i < lexer.NumTokens(); ++i) {
        const TToken* token = lexer.GetToken(i);
        for (BaseRule* rule : _enabledRules) {
            if (rule->isDisabled()) continue;
            rule->_reporter = _reporter;
            rule->checkToken(*token, lexer, i, file);
        }
    }
}
