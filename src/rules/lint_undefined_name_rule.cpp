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

    // Every name the file declares or assigns anywhere, and per function (or the main program)
    // the names declared or assigned in it.
    // Both sorted, searched by halves: (function scope, declaration) keeps each function's
    // names in the order they were declared.
    const std::vector<semantic::Declaration>& declarations = model.declarations();
    std::vector<std::string_view> known;
    known.reserve(declarations.size());
    std::vector<std::pair<int, int>> byFunction;
    for (std::size_t i = 0; i < declarations.size(); ++i) {
        const semantic::Declaration& d = declarations[i];
        known.push_back(d.key);
        const int function = d.scope == 0 ? 1 : model.enclosingFunction(d.scope);
        if (d.kind == semantic::DeclKind::Local || d.kind == semantic::DeclKind::Parameter ||
            d.kind == semantic::DeclKind::Implicit || d.kind == semantic::DeclKind::Global)
            byFunction.emplace_back(function, int(i));
    }
    std::sort(known.begin(), known.end());
    std::sort(byFunction.begin(), byFunction.end());

    // Outside Strict `x :+ 1` assigns x as well: a name so assigned holds what the program
    // put there, which is no misspelling the imports could tell.
    std::vector<std::string> updated;
    if (imports)
        for (const semantic::Model::Unresolved& read : model.unresolvedReads())
            if (read.parent != syntax::kNoNode && read.ident == read.parent + 1 &&
                tree.kind(read.parent) == NodeKind::Assign)
                updated.push_back(model.keyOf(read.ident));
    std::sort(updated.begin(), updated.end());

    for (const semantic::Model::Unresolved& read : model.unresolvedReads()) {
        // A misspelt function or an object without members does not compile: only a plain value
        // silently becomes a new variable.
        const syntax::NodeId parent = read.parent;
        if (parent != syntax::kNoNode && read.ident == parent + 1 &&
            (tree.kind(parent) == NodeKind::Call || tree.kind(parent) == NodeKind::Member ||
             tree.kind(parent) == NodeKind::Index))
            continue;
        if (parent != syntax::kNoNode && tree.kind(parent) == NodeKind::ExprStmt) continue;
        const std::string key = model.keyOf(read.ident);
        if (key.size() < kShortestName ||
            std::binary_search(known.begin(), known.end(), std::string_view(key)))
            continue;
        if (model.module() && (model.module()->declares(key) || model.module()->assigns(key)))
            continue;
        // A name an import declares is that one, whatever lies one edit away.
        if (imports && imports->declares(key)) continue;
        const int function = model.enclosingFunction(read.scope);
        auto candidate =
            std::lower_bound(byFunction.begin(), byFunction.end(), std::pair(function, -1));
        bool reported = false;
        for (; candidate != byFunction.end() && candidate->first == function; ++candidate) {
            const semantic::Declaration* d = &declarations[std::size_t(candidate->second)];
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
