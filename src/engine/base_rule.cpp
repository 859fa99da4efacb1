/*
 * Carries a rule's findings to the attached collector and supplies the do-nothing checks that rule
 * classes override. Both stored-message forms of report fill _lastMessage, which emit then reads,
 * so one rule object must not report from two threads at once. While no collector is attached,
 * findings are dropped.
 */
#include "engine/base_rule.h"

#include "engine/offense_collector.h"
#include "lexer/source_file.h"
#include "lexer/t_lexer.h"
#include "lexer/t_token.h"

void BaseRule::enable() {
    _enabled = true;
}

void BaseRule::disable() {
    _enabled = false;
}

void BaseRule::setEnabled(bool flag) {
    _enabled = flag;
}

void BaseRule::setInfo(const RuleInfo& info) {
    _info = &info;
    name = info.name;
    category = info.category;
}

std::unique_ptr<BaseRule> BaseRule::copyRule() const {
    std::unique_ptr<BaseRule> copy = clone();
    if (!copy) return nullptr;
    // The member-wise clone still points to the original's collector.
    copy->_reporter = nullptr;
    // Cleared so that emit makes the copy a name of its own.
    copy->_offenseName = RuleName();
    return copy;
}

TokenRef BaseRule::getNextNoneEmptyToken(const TLexer& lexer, int index) const {
    for (int i = index; i < lexer.NumTokens(); ++i) {
        const TokenRef token = lexer.GetToken(i);
        // With a newline at 4 and a word at 5, index 4 gives the word.
        if (token && !_tokenIsWhitespace(*token)) return token;
    }
    return nullptr;
}

bool BaseRule::_tokenIsWhitespace(const TToken& token) const {
    return token.kind == TokenKind::Newline;
}

bool BaseRule::looksAtToken(TokenKind) const {
    return true;
}

void BaseRule::checkToken(const TToken&, const TLexer&, int, const SourceFile&) {}
void BaseRule::checkTree(const syntax::SyntaxTree&, const TLexer&, const SourceFile&) {}

void BaseRule::checkFile(const SourceFile&) {}

void BaseRule::report(const SourceFile& file, Severity severity, std::string message, Location at,
                      Fix fix) {
    if (!_reporter) return;
    // A rule mostly says the same thing again: the offenses share one copy of it.
    if (_lastMessage.str() != message) _lastMessage = SharedString(std::move(message));
    emit(file, severity, at, std::move(fix));
}

void BaseRule::report(const SourceFile& file, Severity severity, std::string_view message,
                      Location at, Fix fix) {
    if (!_reporter) return;
    if (_lastMessage.str() != message) _lastMessage = SharedString(std::string(message));
    emit(file, severity, at, std::move(fix));
}

void BaseRule::emit(const SourceFile& file, Severity severity, Location at, Fix&& fix) {
    if (_offenseName.str() != name) _offenseName = RuleName(name);
    auto offense = std::make_unique<Offense>(file.info(), _offenseName, severity, _lastMessage, at);
    // Worked out before the next line moves the edits away; an offense without edits is not
    // marked, even under an Unsafe entry.
    offense->unsafeFix = !fix.empty() && _info && _info->fix == FixSafety::Unsafe;
    offense->fix = std::move(fix);
    offense->sourceLine = file.sharedLine(at.line - 1);
    _reporter->addOffense(std::move(offense));
}
void BaseRule::checkModel(const SourceFile&, const semantic::Analysis&) {}
