#include "rules/lint_undefined_name_rule.h"

#include <algorithm>
#include <string>
#include <vector>

#include "semantic/analysis.h"
#include "semantic/names.h"

using syntax::NodeKind;

namespace {
// Names shorter than this are left alone: `x` and `y` are one edit apart from too much.
constexpr std::size_t kShortestName = 3;
}  // namespace

void Lint_UndefinedNameRule::checkModel(const SourceFile& file,
                                        const semantic::Analysis& analysis) {
    const semantic::Model& model = analysis.model();
    if (model.mode() != semantic::FileMode::None || model.unresolvedReads().empty()) return;
    // An Include that could not be read may declare any of them.
    if (model.module() && !model.module()->includesRead()) return;
    const syntax::SyntaxTree& tree = analysis.tree();
    // What the imports declare, when the module directory is known.
    const semantic::ImportedNames* imports = analysis.imports();

    const TLexer& lexer = analysis.lexer();

    // The reads that could be a misspelt plain value, with their keys one after the other in
    // one string: a misspelt function or an object without members does not compile, so only a
    // plain value silently becomes a new variable.
    struct Read {
        const semantic::Model::Unresolved* read;
        std::size_t start;
        std::size_t size;
    };
    std::string keyText;
    std::vector<Read> reads;
    for (const semantic::Model::Unresolved& read : model.unresolvedReads()) {
        const syntax::NodeId parent = read.parent;
        if (parent != syntax::kNoNode && read.ident == parent + 1 &&
            (tree.kind(parent) == NodeKind::Call || tree.kind(parent) == NodeKind::Member ||
             tree.kind(parent) == NodeKind::Index))
            continue;
        if (parent != syntax::kNoNode && tree.kind(parent) == NodeKind::ExprStmt) continue;
        const std::size_t start = keyText.size();
        std::string_view text;
        if (TokenView(lexer, tree.firstToken(read.ident), text)) {
            // FoldKeyInto writes eight bytes at a time.
            keyText.resize(start + text.size() + 8);
            keyText.resize(start + FoldKeyInto(keyText.data() + start, text).length);
        }
        if (keyText.size() - start < kShortestName) {
            keyText.resize(start);
            continue;
        }
        reads.push_back({&read, start, keyText.size() - start});
    }
    if (reads.empty()) return;
    const std::string_view allKeys = keyText;
    const auto keyOf = [&](const Read& read) { return allKeys.substr(read.start, read.size); };

    // Which of those keys the file declares or assigns anywhere: the distinct keys sorted, and
    // every declaration's key sought among them by halves.
    std::vector<std::string_view> keys;
    keys.reserve(reads.size());
    for (const Read& read : reads)
        keys.push_back(keyOf(read));
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::vector<char> known(keys.size(), 0);
    const std::vector<semantic::Declaration>& declarations = model.declarations();
    for (const semantic::Declaration& d : declarations) {
        if (d.key.size() < kShortestName) continue;
        const auto at = std::lower_bound(keys.begin(), keys.end(), d.key);
        if (at != keys.end() && *at == d.key) known[std::size_t(at - keys.begin())] = 1;
    }
    const auto isKnown = [&](std::string_view key) {
        return known[std::size_t(std::lower_bound(keys.begin(), keys.end(), key) - keys.begin())];
    };

    // Per function (or the main program) the names declared or assigned in it, sorted, searched
    // by halves: (function scope, declaration) keeps each function's names in the order they
    // were declared. Made when a read first needs it.
    std::vector<std::pair<int, int>> byFunction;
    bool byFunctionMade = false;
    const auto makeByFunction = [&] {
        byFunctionMade = true;
        for (std::size_t i = 0; i < declarations.size(); ++i) {
            const semantic::Declaration& d = declarations[i];
            if (d.kind != semantic::DeclKind::Local && d.kind != semantic::DeclKind::Parameter &&
                d.kind != semantic::DeclKind::Implicit && d.kind != semantic::DeclKind::Global)
                continue;
            const int function = d.scope == 0 ? 1 : model.enclosingFunction(d.scope);
            byFunction.emplace_back(function, int(i));
        }
        std::sort(byFunction.begin(), byFunction.end());
    };

    // Outside Strict `x :+ 1` assigns x as well: a name so assigned holds what the program
    // put there, which is no misspelling the imports could tell.
    std::vector<std::string> updated;
    if (imports)
        for (const semantic::Model::Unresolved& read : model.unresolvedReads())
            if (read.parent != syntax::kNoNode && read.ident == read.parent + 1 &&
                tree.kind(read.parent) == NodeKind::Assign)
                updated.push_back(model.keyOf(read.ident));
    std::sort(updated.begin(), updated.end());

    std::string key;
    for (const Read& candidate : reads) {
        const semantic::Model::Unresolved& read = *candidate.read;
        if (isKnown(keyOf(candidate))) continue;
        key.assign(keyOf(candidate));
        if (model.module() && (model.module()->declares(key) || model.module()->assigns(key)))
            continue;
        // A name an import declares is that one, whatever lies one edit away.
        if (imports && imports->declares(key)) continue;
        if (!byFunctionMade) makeByFunction();
        const int function = model.enclosingFunction(read.scope);
        auto near = std::lower_bound(byFunction.begin(), byFunction.end(), std::pair(function, -1));
        bool reported = false;
        for (; near != byFunction.end() && near->first == function; ++near) {
            const semantic::Declaration* d = &declarations[std::size_t(near->second)];
            if (d->key.size() < kShortestName || !OneEditApart(key, d->key)) continue;
            reportAt(file, analysis, read.ident,
                     Ticked(model.textOf(read.ident)) +
                         " is declared and assigned nowhere, so it is a new variable holding "
                         "0; did you mean `" +
                         std::string(model.textOf(d->name)) + "`?");
            reported = true;
            break;
        }
        // Every import read, and none declares it: it can only be a new variable.
        if (!reported && imports && !std::binary_search(updated.begin(), updated.end(), key) &&
            imports->complete())
            reportAt(file, analysis, read.ident,
                     Ticked(model.textOf(read.ident)) +
                         " is declared nowhere in the file or what it imports, so it is a new "
                         "variable holding 0");
    }
}
