#include "semantic/flow.h"

#include <array>

#include "lexer/t_lexer.h"
#include "lexer/t_token.h"
#include "semantic/model.h"

namespace semantic {

using syntax::NodeId;
using syntax::NodeKind;

namespace {
// Rounds of finding functions that throw because they call one that throws: deeper chains than
// this are not followed (each round is one pass over the tree).
constexpr int kMaxRounds = 4;
}  // namespace

Flow::Flow(const Model& model) : _model(model), _tree(model.tree()) {
    _bits.assign(std::size_t(_tree.size()), 0);
    if (_tree.empty()) return;
    for (int round = 0; round < kMaxRounds; ++round) {
        compute();
        // The file-level functions whose body never reaches its end and never returns.
        bool grew = false;
        // Each function's declaration is made by its FunctionDecl node: those are fewer than
        // the declarations.
        for (const NodeId function : _model.nodes(NodeKind::FunctionDecl)) {
            const int at = _model.declarationAt(function);
            if (at < 0) continue;
            const Declaration& d = _model.declarations()[std::size_t(at)];
            if (d.kind != DeclKind::Function || d.scope != 0 || (d.flags & decl::kExtern)) continue;
            const NodeId body = _tree.childOfKind(d.node, NodeKind::Block);
            if (body == syntax::kNoNode || completes(body) || returns(body)) continue;
            grew |= _throwing.emplace(d.key).second;
        }
        if (!grew) break;
    }
}

void Flow::compute() {
    // Children come after their parent in preorder, so going through them from the end sees
    // every child before its parent.
    const std::vector<NodeId>& order = _model.flowNodes();
    // Most files know of no function that always throws: then no call is looked at.
    const ModuleFacts* module = _model.module();
    _mayThrow = !_throwing.empty() || (module && !module->files().empty());
    // The first node after the current one whose bits are not 0. A block, If, Select or For
    // with none of those below it passes nothing up and goes on (every If, Case and Default has
    // a block): most have none, and then their children need no look.
    NodeId firstSet = _tree.size();
    for (auto at = order.rbegin(); at != order.rend(); ++at) {
        const NodeId n = *at;
        uint8_t bits = 0;
        switch (_tree.kind(n)) {
            case NodeKind::ExprStmt:
                bits = _mayThrow && callsThrowing(n) ? kEnds : 0;
                break;
            case NodeKind::Return:
                bits =
                    uint8_t(kEnds | kReturns | (_tree.subtreeEnd(n) > n + 1 ? kReturnsValue : 0));
                break;
            case NodeKind::Throw:
            case NodeKind::End:
            case NodeKind::Goto:
            case NodeKind::Continue:
                bits = kEnds;
                break;
            case NodeKind::File:
            case NodeKind::Block:
                if (firstSet >= _tree.subtreeEnd(n)) break;
                bits = blockBits(n);
                break;
            case NodeKind::If:
            case NodeKind::Select:
            case NodeKind::For:
                if (firstSet >= _tree.subtreeEnd(n)) break;
                bits = bitsOf(n);
                break;
            default:
                bits = bitsOf(n);
                break;
        }
        _bits[std::size_t(n)] = bits;
        if (bits) firstSet = n;
    }
}

namespace {
// The statements after which a block's end is reachable again: a label, a `?` line, and a
// statement the tree keeps by its tokens (Using ... Do ... End Using), which may hold the end of
// a block of its own: nothing is concluded across it either.
constexpr std::array<bool, 256> kRevives = [] {
    std::array<bool, 256> revives{};
    for (const NodeKind kind :
         {NodeKind::Label, NodeKind::Conditional, NodeKind::Error, NodeKind::Native})
        revives[std::size_t(kind)] = true;
    return revives;
}();
}  // namespace

uint8_t Flow::blockBits(NodeId block) const {
    // What leaves the block (Exit, Return) is passed up; whether its end is reached depends on
    // the statements after the last label or `?` line.
    uint8_t passed = 0;
    bool live = true;
    for (NodeId child : _tree.children(block)) {
        if (kRevives[std::size_t(_tree.kind(child))]) {
            live = true;
            continue;
        }
        const uint8_t bits = _bits[std::size_t(child)];
        passed |= bits & kPassedUp;
        if (bits & kEnds) {
            live = false;
            passed |= kHoldsEnd;
        }
    }
    return uint8_t(passed | (live ? 0 : kEnds));
}

bool Flow::alwaysTrue(NodeId expr) const {
    if (expr == syntax::kNoNode || _tree.kind(expr) != NodeKind::Literal) return false;
    const int token = _tree.opToken(expr);
    if (token == KindIndex(TokenKind::TrueKw)) return true;
    if (token != KindIndex(TokenKind::NumberLit)) return false;
    const std::string_view text = _model.textOf(expr);
    return text.find_first_not_of("0.") != std::string_view::npos;
}

std::string Flow::calleeKey(NodeId statement) const {
    NodeId callee = statement + 1;
    if (callee >= _tree.subtreeEnd(statement)) return {};
    if (_tree.kind(callee) == NodeKind::Call) callee = callee + 1;
    if (_tree.kind(callee) != NodeKind::Ident) return {};
    const int d = _model.resolved(callee);
    if (d >= 0) {
        const Declaration& target = _model.declarations()[std::size_t(d)];
        if (target.kind != DeclKind::Function || target.scope != 0) return {};
    }
    return _model.keyOf(callee);
}

bool Flow::callsThrowing(NodeId n) const {
    if (_tree.kind(n) != NodeKind::ExprStmt) return false;
    const ModuleFacts* module = _model.module();
    // Most files know of no function that always throws: then no callee's name is needed.
    if (_throwing.empty() && (!module || module->files().empty())) return false;
    const std::string key = calleeKey(n);
    if (key.empty()) return false;
    if (_throwing.count(key)) return true;
    return module && module->throws(key) && _model.resolved(n + 1) < 0;
}

uint8_t Flow::bitsOf(NodeId n) const {
    switch (_tree.kind(n)) {
        case NodeKind::Return:
            return uint8_t(kEnds | kReturns | (_tree.subtreeEnd(n) > n + 1 ? kReturnsValue : 0));
        case NodeKind::Throw:
        case NodeKind::End:
        case NodeKind::Goto:
        case NodeKind::Continue:
            return kEnds;
        case NodeKind::Exit:
            return uint8_t(kEnds |
                           (_tree.childOfKind(n, NodeKind::Name) != syntax::kNoNode ? kBreaksLabeled
                                                                                    : kBreaks));
        case NodeKind::ExprStmt:
            return _mayThrow && callsThrowing(n) ? kEnds : 0;
        case NodeKind::File:
        case NodeKind::Block:
            return blockBits(n);
        case NodeKind::FunctionDecl:
        case NodeKind::FunctionLit:
        case NodeKind::TypeDecl:
            return 0;
        case NodeKind::If: {
            // Ends when there is an Else and every branch ends.
            uint8_t passed = 0;
            bool allEnd = true;
            bool hasElse = false;
            for (NodeId child : _tree.children(n)) {
                const NodeKind kind = _tree.kind(child);
                NodeId block = syntax::kNoNode;
                if (kind == NodeKind::Block) block = child;
                if (kind == NodeKind::ElseIf || kind == NodeKind::Else) {
                    block = _tree.childOfKind(child, NodeKind::Block);
                    hasElse |= kind == NodeKind::Else;
                }
                if (block == syntax::kNoNode) continue;
                passed |= _bits[std::size_t(block)] & kPassedUp;
                allEnd &= !completes(block);
            }
            return uint8_t(passed | (hasElse && allEnd ? kEnds : 0));
        }
        case NodeKind::Select: {
            uint8_t passed = 0;
            bool allEnd = true;
            bool hasDefault = false;
            for (NodeId child : _tree.children(n)) {
                const NodeKind kind = _tree.kind(child);
                if (kind != NodeKind::Case && kind != NodeKind::Default) continue;
                hasDefault |= kind == NodeKind::Default;
                const NodeId block = _tree.childOfKind(child, NodeKind::Block);
                if (block == syntax::kNoNode) continue;
                passed |= _bits[std::size_t(block)] & kPassedUp;
                allEnd &= !completes(block);
            }
            return uint8_t(passed | (hasDefault && allEnd ? kEnds : 0));
        }
        case NodeKind::Try: {
            uint8_t passed = 0;
            bool anyGoesOn = false;
            bool finallyEnds = false;
            for (NodeId child : _tree.children(n)) {
                const NodeKind kind = _tree.kind(child);
                const NodeId block =
                    kind == NodeKind::Block ? child : _tree.childOfKind(child, NodeKind::Block);
                if (block == syntax::kNoNode) continue;
                passed |= _bits[std::size_t(block)] & kPassedUp;
                if (kind == NodeKind::Finally)
                    finallyEnds = !completes(block);
                else
                    anyGoesOn |= completes(block);
            }
            return uint8_t(passed | (!anyGoesOn || finallyEnds ? kEnds : 0));
        }
        case NodeKind::While:
        case NodeKind::Repeat:
        case NodeKind::For: {
            const NodeId body = _tree.childOfKind(n, NodeKind::Block);
            const uint8_t inner = body == syntax::kNoNode ? 0 : _bits[std::size_t(body)];
            // The loop takes its own Exits; a labelled one may leave an outer loop too.
            const uint8_t passed = inner & (kBreaksLabeled | kReturns | kReturnsValue);
            const bool leaves = inner & (kBreaks | kBreaksLabeled);
            bool endless = false;
            if (_tree.kind(n) == NodeKind::While) {
                endless = alwaysTrue(_tree.firstExpression(n));
            } else if (_tree.kind(n) == NodeKind::Repeat) {
                if (_tree.opToken(n) == KindIndex(TokenKind::ForeverKw)) {
                    endless = true;
                } else {
                    const NodeId until = _tree.firstExpression(n);
                    endless =
                        until != syntax::kNoNode && _tree.kind(until) == NodeKind::Literal &&
                        (_tree.opToken(until) == KindIndex(TokenKind::FalseKw) ||
                         (_tree.opToken(until) == KindIndex(TokenKind::NumberLit) &&
                          _model.textOf(until).find_first_not_of("0.") == std::string_view::npos));
                }
            }
            return uint8_t(passed | (endless && !leaves ? kEnds : 0));
        }
        default: {
            // Other statements go on; what their parts hold (a Return in an Extern block?) is
            // passed up all the same.
            return 0;
        }
    }
}

}  // namespace semantic
