// The printed form of a syntax tree (`knurl --print-tree`): one node a line, indented two
// spaces a level, as `Kind[ Op] line:column[ text]`; a leaf shows its source text. Past
// kDeepestIndent levels the indent stops growing and the line starts with its depth instead,
// `[depth] `, so that a long chain (`a + b + ...`, whose tree is as deep as it is long) prints
// in a size that grows with the file, not with its square.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "syntax/syntax_tree.h"

class TLexer;

namespace syntax {

inline constexpr int kDeepestIndent = 64;

// Hands the printed tree to `write` in pieces of some tens of KiB, so that a huge tree is never
// held as one text.
void PrintTree(const SyntaxTree& tree, const TLexer& lexer,
               const std::function<void(std::string_view)>& write);

// The whole printed tree as one text.
std::string PrintTree(const SyntaxTree& tree, const TLexer& lexer);

}  // namespace syntax
