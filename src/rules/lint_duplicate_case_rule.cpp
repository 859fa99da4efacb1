#include "rules/lint_duplicate_case_rule.h"

#include <cstdlib>
#include <string>
#include <unordered_map>

#include "lexer/t_lexer.h"
#include "lexer/t_token.h"
#include "semantic/analysis.h"
#include "semantic/names.h"

using syntax::NodeId;
using syntax::NodeKind;

namespace {
// A number's value as text, so that 10, 010 and $A are one value.
std::string numberKey(TokenKind tokenKind, std::string_view text) {
    const bool hex = tokenKind == TokenKind::HexLit || (!text.empty() && text[0] == '$');
    const bool binary = tokenKind == TokenKind::BinLit || (!text.empty() && text[0] == '%');
    if (hex || binary) {
        const std::string digits(text.substr(1));
        return std::to_string(std::strtoull(digits.c_str(), nullptr, hex ? 16 : 2));
    }
    if (text.find_first_not_of("0123456789") == std::string_view::npos) {
        const std::size_t start = text.find_first_not_of('0');
        return start == std::string_view::npos ? "0" : std::string(text.substr(start));
    }
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return lowered;
}

// The value a Case lists, as a key that equal values share: literals (strings with their letter
// case) and constant names; "" for anything computed.
std::string valueKey(const semantic::Analysis& analysis, NodeId e) {
    const syntax::SyntaxTree& tree = analysis.tree();
    const semantic::Model& model = analysis.model();
    while (tree.kind(e) == NodeKind::Paren)
        e = e + 1;
    switch (tree.kind(e)) {
        case NodeKind::Literal: {
            const TokenKind token = TokenKind(tree.opToken(e));
            const TokenRef first = analysis.lexer().GetToken(tree.firstToken(e));
            if (!first) return {};
            switch (token) {
                case TokenKind::StringLit:
                    return std::string("s") + std::string(first->ToString());
                case TokenKind::TrueKw:
                    return "n1";
                case TokenKind::FalseKw:
                    return "n0";
                case TokenKind::NumberLit:
                case TokenKind::HexLit:
                case TokenKind::BinLit:
                    return std::string("n") + numberKey(token, first->ToString());
                default:
                    return {};
            }
        }
        case NodeKind::Unary: {
            if (tree.op(e) != syntax::Op::Negate) return {};
            const std::string inner = valueKey(analysis, e + 1);
            if (inner.size() < 2 || inner[0] != 'n') return {};
            return inner == "n0" ? inner : "n-" + inner.substr(1);
        }
        case NodeKind::Ident:
            return std::string("i") + model.keyOf(e);
        case NodeKind::Member: {
            // A constant reached through its type or enum: TKey.Up.
            const NodeId object = e + 1;
            const NodeId name = tree.lastChild(e);
            if (tree.kind(object) != NodeKind::Ident || name == object) return {};
            return std::string("i") + model.keyOf(object) + "." + model.keyOf(name);
        }
        default:
            return {};
    }
}
}  // namespace

void Lint_DuplicateCaseRule::checkModel(const SourceFile& file,
                                        const semantic::Analysis& analysis) {
    const syntax::SyntaxTree& tree = analysis.tree();
    std::unordered_map<std::string, NodeId> seen;
    for (NodeId select : analysis.model().nodes(NodeKind::Select)) {
        seen.clear();
        for (NodeId c : tree.children(select)) {
            if (tree.kind(c) != NodeKind::Case) continue;
            for (NodeId value : tree.children(c)) {
                if (!syntax::SyntaxTree::IsExpression(tree.kind(value))) continue;
                const std::string key = valueKey(analysis, value);
                if (key.empty()) continue;
                const auto [at, fresh] = seen.emplace(key, value);
                if (fresh) continue;
                // Two Cases in different `?` regions are for different builds.
                if (ConditionalBetween(tree, at->second, value)) continue;
                const TokenRef earlier = analysis.lexer().GetToken(tree.firstToken(at->second));
                reportAt(
                    file, analysis, value,
                    Ticked(Quoted(analysis, value)) + " is already a value of the Case at line " +
                        std::to_string(earlier ? earlier->line : 0) + ": this one is never chosen");
            }
        }
    }
}
