// The printed form of a syntax tree (`knurl --print-tree`): one node a line, indented two
// spaces a level, as `Kind[ Op] line:column[ text]`; a leaf shows its source text.
#pragma once

#include <string>

#include "syntax/syntax_tree.h"

class TLexer;

namespace syntax {

std::string PrintTree(const SyntaxTree& tree, const TLexer& lexer);

}  // namespace syntax
