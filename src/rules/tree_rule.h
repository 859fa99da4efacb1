// The base of the rules that read a file's syntax tree and semantic model instead of its tokens:
// they look at no token, get the file's analysis once, and report at the tokens of a node.
#pragma once

#include <string>
#include <string_view>

#include "engine/base_rule.h"
#include "lexer/t_lexer.h"
#include "semantic/analysis.h"
#include "syntax/syntax_tree.h"

class TreeRule : public BaseRule {
  public:
    bool looksAtToken(TokenKind) const override { return false; }
    bool looksAtModel() const override { return true; }

  protected:
    // Reports `message` with the mark under the tokens of `node` (up to the end of its first
    // line when it spans several).
    void reportAt(const SourceFile& file, const semantic::Analysis& analysis, syntax::NodeId node,
                  std::string message);
};

// Whether two expressions are the same: the same shape, names equal as the compiler compares
// them, literals equal as written. An expression that calls something (a call, New, a function
// literal) is never the same as another: each evaluation may give a different value.
// Inline up to the kinds of the two roots, where most pairs differ.
bool SameShapeAndTokens(const semantic::Analysis& analysis, syntax::NodeId a, syntax::NodeId b);
inline bool SameExpression(const semantic::Analysis& analysis, syntax::NodeId a, syntax::NodeId b) {
    if (a == syntax::kNoNode || b == syntax::kNoNode) return false;
    return analysis.tree().kind(a) == analysis.tree().kind(b) && SameShapeAndTokens(analysis, a, b);
}

// Whether a `?` line stands between nodes `a` and `b` (a before b), or inside either.
bool ConditionalBetween(const syntax::SyntaxTree& tree, syntax::NodeId a, syntax::NodeId b);

// The text of token `index` as its TToken gives it (ToString), read from the scanner's record
// when the token has bytes of its own; false outside the tokens. Inline: asked for the tokens of
// every pair of expressions compared.
bool MadeTokenView(const TLexer& lexer, int index, std::string_view& text);
inline bool TokenView(const TLexer& lexer, int index, std::string_view& text) {
    const TokenKind kind = lexer.KindOf(index);
    text = lexer.TextAt(index);
    if (kind != TokenKind::Invalid && kind != TokenKind::Newline && kind != TokenKind::Eof &&
        !text.empty()) [[likely]]
        return true;
    return MadeTokenView(lexer, index, text);
}

// The source text of a node's tokens, as Model::textOf gives it, read from the scanner's records
// without making the tokens.
std::string_view NodeText(const semantic::Analysis& analysis, syntax::NodeId node);

// `text` in backticks, as messages quote code.
std::string Ticked(std::string_view text);

// A node's source text for a message, cut short when long.
std::string Quoted(const semantic::Analysis& analysis, syntax::NodeId node);
