#include "rules/lint_duplicate_case_rule.h"

#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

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

// Appends `name` as a NameKey: without its sigil, ASCII letters in lower case.
void appendName(std::string& out, std::string_view name) {
    const std::size_t start = out.size();
    // FoldKeyInto writes eight bytes at a time.
    out.resize(start + name.size() + 8);
    out.resize(start + FoldKeyInto(out.data() + start, name).length);
}

// The name key of the first token of a node (Model::keyOf), appended.
void appendKeyOf(const semantic::Analysis& analysis, NodeId node, std::string& out) {
    std::string_view text;
    if (TokenView(analysis.lexer(), analysis.tree().firstToken(node), text)) appendName(out, text);
}

// The value a Case lists, as a key that equal values share, appended to `out`: literals
// (strings with their letter case) and constant names. False, and `out` as it was, for anything
// computed.
bool appendValueKey(const semantic::Analysis& analysis, NodeId e, std::string& out) {
    const syntax::SyntaxTree& tree = analysis.tree();
    while (tree.kind(e) == NodeKind::Paren)
        e = e + 1;
    switch (tree.kind(e)) {
        case NodeKind::Literal: {
            const TokenKind token = TokenKind(tree.opToken(e));
            std::string_view text;
            if (!TokenView(analysis.lexer(), tree.firstToken(e), text)) return false;
            switch (token) {
                case TokenKind::StringLit:
                    out += 's';
                    out += text;
                    return true;
                case TokenKind::TrueKw:
                    out += "n1";
                    return true;
                case TokenKind::FalseKw:
                    out += "n0";
                    return true;
                case TokenKind::NumberLit:
                case TokenKind::HexLit:
                case TokenKind::BinLit:
                    out += 'n';
                    out += numberKey(token, text);
                    return true;
                default:
                    return false;
            }
        }
        case NodeKind::Unary: {
            if (tree.op(e) != syntax::Op::Negate) return false;
            const std::size_t start = out.size();
            if (!appendValueKey(analysis, e + 1, out)) return false;
            const std::string_view inner = std::string_view(out).substr(start);
            if (inner.size() < 2 || inner[0] != 'n') {
                out.resize(start);
                return false;
            }
            if (inner != "n0") out.insert(start + 1, 1, '-');
            return true;
        }
        case NodeKind::Ident:
            out += 'i';
            appendKeyOf(analysis, e, out);
            return true;
        case NodeKind::Member: {
            // A constant reached through its type or enum: TKey.Up.
            const NodeId object = e + 1;
            const NodeId name = tree.lastChild(e);
            if (tree.kind(object) != NodeKind::Ident || name == object) return false;
            out += 'i';
            appendKeyOf(analysis, object, out);
            out += '.';
            appendKeyOf(analysis, name, out);
            return true;
        }
        default:
            return false;
    }
}

// How many values of a Select are compared one by one before a table is made.
constexpr std::size_t kListedValues = 16;
}  // namespace

void Lint_DuplicateCaseRule::checkModel(const SourceFile& file,
                                        const semantic::Analysis& analysis) {
    const syntax::SyntaxTree& tree = analysis.tree();
    // The keys of one Select's values, one after the other in one string.
    struct Value {
        std::size_t start;
        std::size_t size;
        NodeId node;
    };
    std::string keys;
    std::vector<Value> values;
    std::unordered_map<std::string_view, NodeId> seen;
    for (NodeId select : analysis.model().nodes(NodeKind::Select)) {
        keys.clear();
        values.clear();
        for (NodeId c : tree.children(select)) {
            if (tree.kind(c) != NodeKind::Case) continue;
            for (NodeId value : tree.children(c)) {
                if (!syntax::SyntaxTree::IsExpression(tree.kind(value))) continue;
                const std::size_t start = keys.size();
                if (!appendValueKey(analysis, value, keys) || keys.size() == start) continue;
                values.push_back({start, keys.size() - start, value});
            }
        }
        if (values.size() < 2) continue;
        const std::string_view all = keys;
        const auto keyOf = [&](const Value& v) { return all.substr(v.start, v.size); };
        const bool table = values.size() > kListedValues;
        seen.clear();
        for (std::size_t i = 0; i < values.size(); ++i) {
            const std::string_view key = keyOf(values[i]);
            const NodeId value = values[i].node;
            // The first value of that key.
            NodeId first = syntax::kNoNode;
            if (table) {
                const auto [at, fresh] = seen.emplace(key, value);
                if (fresh) continue;
                first = at->second;
            } else {
                for (std::size_t j = 0; j < i && first == syntax::kNoNode; ++j)
                    if (keyOf(values[j]) == key) first = values[j].node;
                if (first == syntax::kNoNode) continue;
            }
            // Two Cases in different `?` regions are for different builds.
            if (ConditionalBetween(tree, first, value)) continue;
            const TokenRef earlier = analysis.lexer().GetToken(tree.firstToken(first));
            reportAt(file, analysis, value,
                     Ticked(Quoted(analysis, value)) + " is already a value of the Case at line " +
                         std::to_string(earlier ? earlier->line : 0) +
                         ": this one is never chosen");
        }
    }
}
