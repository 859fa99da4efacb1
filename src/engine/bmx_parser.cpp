#include "engine/bmx_parser.h"

#include "engine/base_reporter.h"
#include "engine/base_rule.h"
#include "lexer/source_file.h"
#include "lexer/t_lexer.h"
#include "lexer/t_token.h"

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

void BmxParser::inspect(SourceFile& file) {
    TLexer lexer;
    lexer.InitWithSource(file.source);
    lexer.Run();
    // TODO(lead): lexical error offense once the lexer's error accessors are known.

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
