// The BlitzMax parser: reads a lexer's tokens into a SyntaxTree, as the BlitzMax NG compiler
// reads them, and records syntax errors instead of stopping at the first.
#pragma once

#include "syntax/syntax_tree.h"

class TLexer;

namespace syntax {

// Nesting deeper than this (blocks within blocks, brackets within brackets, unary operators on
// unary operators) is a syntax error, not a deeper recursion. Real code nests a few dozen levels
// at most; at this depth the parser's frames stay far below a thread's smallest stack.
constexpr int kMaxNesting = 256;

// Parses the tokens of `lexer`, which must have run (a scan stopped by a lexical error gives
// the tree of the tokens read before it). Never throws for any input but std::bad_alloc.
SyntaxTree Parse(const TLexer& lexer);

}  // namespace syntax
