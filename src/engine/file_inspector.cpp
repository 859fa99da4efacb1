#include "engine/file_inspector.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>

#include "collect/text_file.h"
#include "core/ascii_text.h"
#include "engine/base_rule.h"
#include "engine/import_index.h"
#include "engine/module_index.h"
#include "engine/offense_collector.h"
#include "engine/offense_filter.h"
#include "lexer/source_file.h"
#include "lexer/t_lexer.h"
#include "lexer/t_token.h"
#include "platform/path_ops.h"
#include "platform/platform.h"
#include "semantic/analysis.h"
#include "syntax/parser.h"

FileInspector& FileInspector::setReporter(OffenseCollector* reporter) {
    _reporter = reporter;
    return *this;
}

FileInspector& FileInspector::addRule(BaseRule* rule) {
    _rules.push_back(rule);
    return *this;
}

FileInspector& FileInspector::addFilter(OffenseFilter* filter) {
    if (filter) _filters.push_back(filter);
    return *this;
}

FileInspector& FileInspector::setKeepsWithheld(bool keep) {
    _keepsWithheld = keep;
    return *this;
}

FileInspector& FileInspector::addRules(const std::vector<BaseRule*>& rules) {
    for (BaseRule* rule : rules)
        if (rule) addRule(rule);
    return *this;
}

namespace {
// Every value a token's kind byte can hold, kinds or not.
constexpr std::size_t kKindCount = 256;
}  // namespace

const std::vector<std::vector<FileInspector::TokenLooker>>& FileInspector::rulesByKind() {
    if (!_rulesByKind.empty() && _rulesByKindMadeFor == _rules) return _rulesByKind;
    _rulesByKind.assign(kKindCount, {});
    for (BaseRule* rule : _rules)
        for (std::size_t kind = 0; kind < kKindCount; ++kind)
            if (rule->looksAtToken(TokenKind(kind)))
                _rulesByKind[kind].push_back({rule, TokenKind(kind) == TokenKind::Id
                                                        ? std::string(rule->looksAtWord())
                                                        : std::string()});
    _idWordLengths = 0;
    for (const TokenLooker& looker : _rulesByKind[KindIndex(TokenKind::Id)]) {
        if (looker.word.empty()) {
            _idWordLengths = 0;
            break;
        }
        _idWordLengths |= std::uint64_t(1) << std::min<std::size_t>(looker.word.size(), 63);
    }
    _rulesByKindMadeFor = _rules;
    return _rulesByKind;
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

std::unique_ptr<Offense> FileInspector::unreadableOffense(const std::string& path) {
    auto info = std::make_shared<const SourceInfo>(SourceInfo{StripDir(path), RealPath(path)});
    return std::make_unique<Offense>(std::move(info), std::string(UNREADABLE_RULE), Severity::Error,
                                     "Cannot read file: " + Platform::ReadFailureReason(path),
                                     Location{1, 1, 0, Shown::NoLine});
}

bool FileInspector::inspectFile(const std::string& path) {
    ExaminedFile examined = examine(path);
    return deliver(examined);
}

ExaminedFile FileInspector::examine(const std::string& path, const std::string& fullPath) {
    ExaminedFile examined;
    try {
        std::optional<std::string> text = LoadText(path);
        if (!text) {
            examined.offenses.push_back(unreadableOffense(path));
            return examined;
        }
        examined.readable = true;
        std::string realPath = fullPath.empty() ? RealPath(path) : fullPath;
        // Read already for another file's module: its tokens and tree lie in the text kept.
        std::unique_ptr<ParsedFile> parsed =
            _modules ? _modules->takeParsed(realPath, *text) : nullptr;
        const char* scanned = nullptr;
        if (parsed) {
            scanned = parsed->text.data();
            *text = std::move(parsed->text);
        }
        const SourceFile file(StripDir(path), std::move(realPath), std::move(*text));
        if (file.source().data() != scanned) parsed.reset();
        _fromDisk = true;
        examined.offenses = collect(file, parsed.get());
        _fromDisk = false;
        examined.withheld = takeWithheld();
    } catch (const std::bad_alloc&) {
        _fromDisk = false;
        // Everything made for the file is gone by now, so there is room to say which it was;
        // the other files are still inspected.
        examined = ExaminedFile();
        auto info = std::make_shared<const SourceInfo>(SourceInfo{StripDir(path), RealPath(path)});
        examined.offenses.push_back(std::make_unique<Offense>(
            std::move(info), std::string(UNREADABLE_RULE), Severity::Error,
            "Cannot inspect file: not enough memory", Location{1, 1, 0, Shown::NoLine}));
    }
    return examined;
}

bool FileInspector::deliver(ExaminedFile& examined) {
    if (_reporter)
        for (auto& offense : examined.offenses)
            if (offense) _reporter->addOffense(std::move(offense));
    return examined.readable;
}

ExaminedFile FileInspector::examineText(const std::string& path, std::string_view text) {
    ExaminedFile examined;
    examined.readable = true;
    examined.offenses = collect(SourceFile(StripDir(path), RealPath(path), BytesToText(text)));
    examined.withheld = takeWithheld();
    return examined;
}

void FileInspector::inspectText(const std::string& path, std::string_view text) {
    inspect(SourceFile(StripDir(path), RealPath(path), BytesToText(text)));
}

namespace {
// Gathers one file's offenses for the filters, in the order the rules report them.
using FileOffenses = OffenseCollector;
}  // namespace

void FileInspector::inspect(const SourceFile& file) {
    ExaminedFile examined;
    examined.offenses = collect(file);
    examined.withheld = takeWithheld();
    deliver(examined);
}

// An identifier goes only to the rules that want its word; a token no rule wants is not made.
void FileInspector::handToken(const std::vector<TokenLooker>& lookers, const TLexer& lexer,
                              int index, const SourceFile& file, OffenseCollector& found) {
    std::optional<std::string_view> text;
    std::optional<TToken> token;
    for (const TokenLooker& looker : lookers) {
        // Switching a rule on or off takes effect from the next call.
        if (looker.rule->isDisabled()) continue;
        if (!looker.word.empty()) {
            if (!text) text = lexer.TextAt(index);
            if (!EqualsIgnoringCase(*text, looker.word)) continue;
        }
        if (!token) token = *lexer.GetToken(index);
        looker.rule->attach(&found);
        looker.rule->checkToken(*token, lexer, index, file);
    }
}

std::vector<std::unique_ptr<Offense>> FileInspector::collect(const SourceFile& file) {
    return collect(file, nullptr);
}

std::vector<std::unique_ptr<Offense>> FileInspector::collect(const SourceFile& file,
                                                             ParsedFile* parsed) {
    _withheld.clear();
    FileOffenses found;
    TLexer ownLexer;
    TLexer& lexer = parsed ? parsed->lexer : ownLexer;
    // A kept parse scanned and parsed without an error.
    const bool scanned = parsed ? true : lexer.InitWithBuffer(file.source()).Run();
    file.setMultiLineStrings(lexer.MultiLineStrings());
    // The scan found every line's start on its way: the line rules need not split the text.
    if (const std::vector<std::uint32_t>* starts = lexer.LineStarts()) file.setLineStarts(*starts);
    if (!scanned) {
        // A scan cut short is reported as an error of the file; the rules below still run over
        // the tokens read before it.
        const LexicalError error = parseLexicalError(lexer.GetError());
        auto offense = std::make_unique<Offense>(
            file.info(), std::string(SYNTAX_RULE), Severity::Error, error.message,
            Location{error.line, error.column, lexer.GetErrorLength(), Shown::StoredLine});
        if (error.line >= 1) offense->sourceLine = file.sharedLine(error.line - 1);
        found.addOffense(std::move(offense));
    }

    // The tree is made once for the file; its syntax errors are offenses like the lexical one.
    const syntax::SyntaxTree ownTree = parsed ? syntax::SyntaxTree() : syntax::Parse(lexer);
    const syntax::SyntaxTree& tree = parsed ? parsed->tree : ownTree;
    for (const syntax::SyntaxError& error : tree.errors()) {
        if (!_reportsSyntaxErrors) break;
        TokenRef at = lexer.GetToken(error.token);
        int length = 1;
        if (at && at->kind != TokenKind::Newline && at->_from() && at->_to() > at->_from())
            length = int(at->_to() - at->_from());
        auto offense = std::make_unique<Offense>(
            file.info(), std::string(SYNTAX_RULE), Severity::Error, error.message,
            Location{error.line, error.column, length, Shown::StoredLine});
        offense->sourceLine = file.sharedLine(error.line - 1);
        found.addOffense(std::move(offense));
    }

    for (BaseRule* rule : _rules) {
        if (rule->isDisabled()) continue;
        rule->attach(&found);
        rule->checkFile(file);
        rule->checkTree(tree, lexer, file);
    }
    const std::size_t fileChecks = found.offenseCount();
    // Each token goes to the rules that look at its kind; most tokens go to none, and the walk
    // itself stays this small loop.
    const std::vector<std::vector<TokenLooker>>& byKind = rulesByKind();
    const std::uint64_t idWordLengths = _idWordLengths;
    lexer.ForEachKind([&](int i, TokenKind kind) {
        const std::vector<TokenLooker>& lookers = byKind[KindIndex(kind)];
        if (lookers.empty()) return;
        // An identifier as long as none of the words wanted goes to no rule.
        if (kind == TokenKind::Id && idWordLengths &&
            !((idWordLengths >> std::min<std::size_t>(lexer.TextAt(i).size(), 63)) & 1))
            return;
        handToken(lookers, lexer, i, file, found);
    });
    // The rules that read the semantic model get it last, made once for all of them. A file
    // that does not scan or parse is not the program the compiler would see: what those rules
    // concluded from it would be guesses.
    bool modelWanted = false;
    for (BaseRule* rule : _rules)
        modelWanted |= !rule->isDisabled() && rule->looksAtModel();
    if (modelWanted && scanned && tree.errors().empty()) {
        // The files it Includes and Imports are one module with it.
        std::vector<std::string> references;
        std::shared_ptr<const semantic::ModuleFacts> module =
            _modules ? _modules->moduleOf(file.path(), lexer, tree, &references) : nullptr;
        const bool alone = !module;
        std::shared_ptr<const semantic::ImportedNames> imports =
            _imports ? _imports->importsOf(file.path(), lexer, tree) : nullptr;
        // A part read for its includer was modelled alone then: the same model as here.
        std::optional<semantic::Analysis> own;
        semantic::Analysis* kept = alone && parsed ? parsed->alone.get() : nullptr;
        if (kept)
            kept->setImports(std::move(imports));
        else
            own.emplace(lexer, tree, std::move(module), std::move(imports));
        const semantic::Analysis& analysis = kept ? *kept : *own;
        for (BaseRule* rule : _rules) {
            if (rule->isDisabled() || !rule->looksAtModel()) continue;
            rule->attach(&found);
            rule->checkModel(file, analysis);
        }
        // The file as on disk, modelled alone: what a file that includes it would make of it.
        if (_modules && _fromDisk && alone)
            _modules->offer(file.path(), analysis, file.source().size());
        // What a lookup from a file inspected later reads of this one to know whether to ask it.
        if (_modules && _fromDisk)
            _modules->recordOutline(file.path(), references, analysis.model());
    }
    for (BaseRule* rule : _rules)
        rule->attach(nullptr);

    std::vector<std::unique_ptr<Offense>> offenses = found.take();
    if (!scanned)
        for (std::size_t i = fileChecks; i < offenses.size(); ++i)
            offenses[i]->fix.clear();
    for (OffenseFilter* filter : _filters)
        filter->filter(file, lexer, offenses, _keepsWithheld ? &_withheld : nullptr);
    return offenses;
}
