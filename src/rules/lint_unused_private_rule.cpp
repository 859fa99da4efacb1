#include "rules/lint_unused_private_rule.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "lexer/t_lexer.h"
#include "lexer/t_token.h"
#include "semantic/analysis.h"
#include "semantic/names.h"
#include "semantic/token_text.h"

using syntax::NodeKind;

namespace {
const char* kindName(const semantic::Declaration& d) {
    switch (d.kind) {
        case semantic::DeclKind::Function:
            return "function";
        case semantic::DeclKind::Global:
            return "global";
        default:
            return "constant";
    }
}

// A private function, global or constant of the file, not an Extern one.
bool judged(const semantic::Declaration& d) {
    if (d.scope != 0 || !(d.flags & semantic::decl::kPrivate) ||
        (d.flags & semantic::decl::kExtern))
        return false;
    return d.kind == semantic::DeclKind::Function || d.kind == semantic::DeclKind::Global ||
           d.kind == semantic::DeclKind::Const;
}

// Whether the file is a part that another file includes: it has none of the lines that begin
// a program or a module (Strict, SuperStrict, Framework, Module), so what uses its Private
// declarations may be the file that includes it.
bool looksIncluded(const syntax::SyntaxTree& tree) {
    const syntax::NodeId statements = tree.childOfKind(tree.root(), NodeKind::Block);
    if (statements == syntax::kNoNode) return false;
    for (syntax::NodeId n : tree.children(statements)) {
        const NodeKind kind = tree.kind(n);
        if (kind == NodeKind::Strict || kind == NodeKind::Framework || kind == NodeKind::Module)
            return false;
    }
    return true;
}
}  // namespace

void Lint_UnusedPrivateRule::checkModel(const SourceFile& file,
                                        const semantic::Analysis& analysis) {
    const semantic::Model& model = analysis.model();
    const syntax::SyntaxTree& tree = analysis.tree();
    if (looksIncluded(tree)) return;
    // An Include that could not be read may be where they are used.
    if (model.module() && !model.module()->includesRead()) return;

    // The private declarations that no resolved name uses; for them, any mention of the name
    // in the file but the declaration itself counts as a use, whatever the model made of it (a
    // qualified name, a name in metadata). The tokens are read only when there is such a one.
    std::unordered_map<std::string_view, int> mentions;
    // The lengths of those names (sigils aside), so that most tokens are passed over unread.
    std::vector<bool> lengths;
    for (const semantic::Declaration& d : model.declarations()) {
        if (!judged(d) || d.reads + d.writes != 0) continue;
        mentions.emplace(d.key, 0);
        if (lengths.size() <= d.key.size()) lengths.resize(d.key.size() + 1);
        lengths[d.key.size()] = true;
    }
    if (mentions.empty()) return;
    const TLexer& lexer = analysis.lexer();
    std::string key;
    lexer.ForEachKind([&](int i, TokenKind kind) {
        if (kind != TokenKind::Id) return;
        const std::string_view text = semantic::TokenText(lexer, i);
        if (text.size() >= lengths.size() || !lengths[text.size()]) return;
        FoldName(key, text);
        const auto found = mentions.find(key);
        if (found != mentions.end()) ++found->second;
    });

    for (const semantic::Declaration& d : model.declarations()) {
        if (!judged(d)) continue;
        if (d.name == syntax::kNoNode || d.reads + d.writes > 0 || mentions[d.key] > 1) continue;
        if (model.module() && model.module()->uses(std::string(d.key))) continue;
        reportAt(file, analysis, d.name,
                 std::string("The private ") + std::string(kindName(d)) + " `" +
                     std::string(model.textOf(d.name)) + "` is never used in its module");
    }
}
