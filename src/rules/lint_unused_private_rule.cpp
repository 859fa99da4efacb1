#include "rules/lint_unused_private_rule.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "lexer/t_lexer.h"
#include "lexer/t_token.h"
#include "semantic/analysis.h"
#include "semantic/names.h"
#include "semantic/token_text.h"

using syntax::NodeKind;

namespace {
// How many names are compared one by one before a table of them is made.
constexpr std::size_t kListedNames = 8;

// Whether identifier `text` names `key` (a NameKey): its sigil aside, the same letters in any
// case.
bool isKeyOf(std::string_view text, std::string_view key) {
    text = key_fold::withoutSigil(text);
    if (text.size() != key.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (char(c + ((unsigned char)(c - 'A') < 26 ? 'a' - 'A' : 0)) != key[i]) return false;
    }
    return true;
}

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

// Whether a `Private` (or `Protected`) line stands at file level, or in an Extern block there,
// whose visibility carries on after it: only after one is a declaration private.
bool hasPrivateLine(const syntax::SyntaxTree& tree, syntax::NodeId statements) {
    for (syntax::NodeId n : tree.children(statements)) {
        const NodeKind kind = tree.kind(n);
        if (kind == NodeKind::Visibility &&
            (tree.flags(n) == syntax::flag::kPrivate || tree.flags(n) == syntax::flag::kProtected))
            return true;
        if (kind == NodeKind::Extern) {
            const syntax::NodeId body = tree.childOfKind(n, NodeKind::Block);
            if (body != syntax::kNoNode && hasPrivateLine(tree, body)) return true;
        }
    }
    return false;
}

// Whether the file is a part that another file includes: it has none of the lines that begin
// a program or a module (Strict, SuperStrict, Framework, Module), so what uses its Private
// declarations may be the file that includes it. And whether it has a Private line.
bool looksIncluded(const syntax::SyntaxTree& tree, bool& privateLine) {
    privateLine = false;
    const syntax::NodeId statements = tree.childOfKind(tree.root(), NodeKind::Block);
    if (statements == syntax::kNoNode) return false;
    for (syntax::NodeId n : tree.children(statements)) {
        const NodeKind kind = tree.kind(n);
        if (kind == NodeKind::Strict || kind == NodeKind::Framework || kind == NodeKind::Module) {
            privateLine = hasPrivateLine(tree, statements);
            return false;
        }
    }
    return true;
}
}  // namespace

void Lint_UnusedPrivateRule::checkModel(const SourceFile& file,
                                        const semantic::Analysis& analysis) {
    const semantic::Model& model = analysis.model();
    const syntax::SyntaxTree& tree = analysis.tree();
    bool privateLine = false;
    if (looksIncluded(tree, privateLine) || !privateLine) return;
    // An Include that could not be read may be where they are used.
    if (model.module() && !model.module()->includesRead()) return;

    // The private declarations that no resolved name uses; for them, any mention of the name
    // in the file but the declaration itself counts as a use, whatever the model made of it (a
    // qualified name, a name in metadata). The tokens are read only when there is such a one.
    std::vector<std::pair<std::string_view, int>> mentions;
    // Names are few (a file has a handful of unused private ones): past kListedNames, a table
    // of their key hashes (open addressing, a power of two of slots) finds them.
    std::vector<int> slots;
    const auto slotOf = [&](std::string_view key, uint32_t hash) -> int& {
        const std::size_t mask = slots.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask)
            if (slots[at] < 0 || mentions[std::size_t(slots[at])].first == key) return slots[at];
    };
    const auto indexOf = [&](std::string_view name) -> int {
        if (!slots.empty()) return slotOf(name, HashKey(name));
        for (std::size_t i = 0; i < mentions.size(); ++i)
            if (mentions[i].first == name) return int(i);
        return -1;
    };
    // The lengths of the identifiers looked at (those names' lengths), so that most tokens are
    // passed over by their record alone: up to 63 in a mask, longer ones in a list.
    std::uint64_t lengths = 0;
    std::vector<std::size_t> longLengths;
    for (const semantic::Declaration& d : model.declarations()) {
        if (!judged(d) || d.reads + d.writes != 0 || indexOf(d.key) >= 0) continue;
        mentions.emplace_back(d.key, 0);
        if (mentions.size() > kListedNames && 2 * mentions.size() > slots.size()) {
            // (Re)made with room for twice as many.
            slots.assign(std::bit_ceil(4 * mentions.size()), -1);
            for (std::size_t i = 0; i < mentions.size(); ++i)
                slotOf(mentions[i].first, HashKey(mentions[i].first)) = int(i);
        } else if (!slots.empty()) {
            slotOf(d.key, HashKey(d.key)) = int(mentions.size() - 1);
        }
        if (d.key.size() < 64)
            lengths |= std::uint64_t(1) << d.key.size();
        else if (std::find(longLengths.begin(), longLengths.end(), d.key.size()) ==
                 longLengths.end())
            longLengths.push_back(d.key.size());
    }
    if (mentions.empty()) return;
    std::vector<char> folded;
    const auto wanted = [&](std::size_t length) {
        return length < 64
                   ? (lengths >> length) & 1
                   : std::find(longLengths.begin(), longLengths.end(), length) != longLengths.end();
    };
    // Counts identifier `text` of a wanted length.
    const auto mention = [&](std::string_view text) {
        if (!slots.empty()) {
            if (folded.size() < text.size() + 8) folded.resize(text.size() + 8);
            const FoldedKey key = FoldKeyInto(folded.data(), text);
            const int at = slotOf(std::string_view(folded.data(), key.length), key.hash);
            if (at >= 0) ++mentions[std::size_t(at)].second;
            return;
        }
        for (auto& [name, count] : mentions)
            if (isKeyOf(text, name)) {
                ++count;
                break;
            }
    };
    const TLexer& lexer = analysis.lexer();
    if (lexer._tokens.empty() && lexer._lexer) {
        // The scanner's records, read a block at a time: a kind and a size per token.
        const Scanner& scanner = *lexer._lexer;
        const int count = scanner.tokenCount();
        const char* const text = scanner.bufferStart();
        for (int first = 0; first < count; first += int(Scanner::kBlockSize)) {
            const PackedToken* const records = scanner.blockOf(first);
            const int size = std::min(count - first, int(Scanner::kBlockSize));
            for (int i = 0; i < size; ++i) {
                const PackedToken& record = records[i];
                if (record.kind != TokenKind::Id) continue;
                if (record.size == PackedToken::kIrregular) {
                    const std::string_view irregular = scanner.textAt(first + i);
                    if (wanted(irregular.size())) mention(irregular);
                } else if (wanted(std::size_t(record.size) - 1)) {
                    mention(std::string_view(text + record.start, std::size_t(record.size) - 1));
                }
            }
        }
    } else {
        lexer.ForEachKind([&](int i, TokenKind kind) {
            if (kind != TokenKind::Id) return;
            const std::string_view text = semantic::TokenText(lexer, i);
            if (wanted(text.size())) mention(text);
        });
    }
    for (const semantic::Declaration& d : model.declarations()) {
        if (!judged(d)) continue;
        if (d.name == syntax::kNoNode || d.reads + d.writes > 0 ||
            mentions[std::size_t(indexOf(d.key))].second > 1)
            continue;
        if (model.module() && model.module()->uses(std::string(d.key))) continue;
        reportAt(file, analysis, d.name,
                 std::string("The private ") + std::string(kindName(d)) + " `" +
                     std::string(model.textOf(d.name)) + "` is never used in its module");
    }
}
