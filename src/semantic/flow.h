// Where control goes in a file: for each statement whether control can go on after it, and for
// each block whether its end is reached. A block is a sequence of statements ended by `Return`,
// `Throw`, `Exit`, `Continue`, `End` or `Goto`, by a loop that never ends (`Repeat ... Forever`,
// `While True` without an `Exit`), by an If, Select or Try whose every branch ends, or by a call
// of a function that always throws. A label makes what follows it reachable again, and a `?`
// line of conditional compilation is a branch point: nothing is concluded across it (nor across
// a statement the tree keeps by its tokens alone, such as the parts of a Using).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "syntax/syntax_tree.h"

namespace semantic {

class Model;

class Flow {
  public:
    // One pass over the tree per round of finding the functions that always throw (a few).
    explicit Flow(const Model& model);

    // Whether control can go on after statement `n` (for a Block: whether its end is reached).
    bool completes(syntax::NodeId n) const { return !(_bits[std::size_t(n)] & kEnds); }
    // Whether the body of `n` holds a Return (not counting those of functions inside it).
    bool returns(syntax::NodeId n) const { return _bits[std::size_t(n)] & kReturns; }
    // Whether the body of `n` holds a `Return value` (not counting those of functions inside it).
    bool returnsValue(syntax::NodeId n) const { return _bits[std::size_t(n)] & kReturnsValue; }
    // Whether one of the statements of block `block` ends it (does not let control go on).
    bool holdsEnd(syntax::NodeId block) const { return _bits[std::size_t(block)] & kHoldsEnd; }
    // Whether `n` is a call statement of a function that always throws.
    bool callsThrowing(syntax::NodeId n) const;
    // The keys of this file's functions whose every path throws.
    const std::unordered_set<std::string>& throwing() const { return _throwing; }

  private:
    static constexpr uint8_t kEnds = 1 << 0;
    static constexpr uint8_t kBreaks = 1 << 1;         // an Exit leaves the nearest loop
    static constexpr uint8_t kBreaksLabeled = 1 << 2;  // an Exit names a loop
    static constexpr uint8_t kReturns = 1 << 3;
    static constexpr uint8_t kReturnsValue = 1 << 4;  // a Return with a value
    // What a statement passes up to the statements around it.
    static constexpr uint8_t kHoldsEnd = 1 << 5;  // a Block: one of its statements ends it
    static constexpr uint8_t kPassedUp = kBreaks | kBreaksLabeled | kReturns | kReturnsValue;

    void compute();
    uint8_t bitsOf(syntax::NodeId n) const;
    // Inline: the walk asks it of every block that holds something that ends or leaves.
    [[gnu::always_inline]] inline uint8_t blockBits(syntax::NodeId block) const;
    bool alwaysTrue(syntax::NodeId expr) const;
    // The key of the function a call statement calls by a bare name, or "".
    std::string calleeKey(syntax::NodeId statement) const;

    const Model& _model;
    const syntax::SyntaxTree& _tree;
    std::vector<uint8_t> _bits;
    std::unordered_set<std::string> _throwing;
    bool _mayThrow = false;  // this round: a call may be one of a function that always throws
};

}  // namespace semantic
