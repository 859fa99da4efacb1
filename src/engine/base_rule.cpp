#include "engine/base_rule.h"

#include "engine/base_reporter.h"
#include "lexer/t_lexer.h"
#include "lexer/t_token.h"

int BaseRule::enable() {
    _isEnabled = 1;
    return 0;
}

int BaseRule::disable() {
    _isEnabled = 0;
    return 0;
}

int BaseRule::setEnabled(bool flag) {
    _isEnabled = flag ? 1 : 0;
    return 0;
}

const TToken* BaseRule::getNextNoneEmptyToken(TLexer& lexer, int index) const {
    for (int i = index; i < lexer.NumTokens(); ++i) {
        const TToken* token = lexer.GetToken(i);
        if (token && !_tokenIsWhitespace(*token)) return token;
    }
    return nullptr;
}

bool BaseRule::_tokenIsWhitespace(const TToken& token) const {
    return token.kind == TToken::TOK_NEWLINE;
}

int BaseRule::checkToken(const TToken&, TLexer&, int, SourceFile&) {
    return 0;
}
int BaseRule::checkFile(SourceFile&) {
    return 0;
}

int BaseRule::addFileOffense(const SourceFile& file, std::unique_ptr<Offense> offense) {
    if (_reporter) _reporter->addFileOffense(file, std::move(offense));
    return 0;
}
