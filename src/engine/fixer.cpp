#include "engine/fixer.h"

#include "collect/text_file.h"
#include "core/ascii_text.h"
#include "engine/edit.h"
#include "engine/file_inspector.h"
#include "lexer/source_file.h"
#include "lexer/t_lexer.h"
#include "lexer/t_token.h"
#include "platform/path_ops.h"

namespace {

// A comment's text as fixes may leave it: every line without the blanks and tabs that end it,
// and without line feeds at either end (a Rem block's text starts one byte after "Rem", which
// is a line feed once the blanks after "Rem" are gone).
std::string commentCore(std::string_view text) {
    std::string core;
    core.reserve(text.size());
    size_t from = 0;
    for (;;) {
        const size_t lineFeed = text.find('\n', from);
        std::string_view line = text.substr(
            from, lineFeed == std::string_view::npos ? std::string_view::npos : lineFeed - from);
        const size_t kept = line.find_last_not_of(" \t");
        core += line.substr(0, kept == std::string_view::npos ? 0 : kept + 1);
        if (lineFeed == std::string_view::npos) break;
        core += '\n';
        from = lineFeed + 1;
    }
    const size_t first = core.find_first_not_of('\n');
    if (first == std::string::npos) return {};
    return core.substr(first, core.find_last_not_of('\n') - first + 1);
}

bool sameText(const TToken& a, const TToken& b) {
    switch (a.kind) {
        case TokenKind::Id:
            return EqualsIgnoringCase(a.ToString(), b.ToString());
        case TokenKind::LineComment:
        case TokenKind::BlockComment:
            return commentCore(a.ToString()) == commentCore(b.ToString());
        default:
            return a.ToString() == b.ToString();
    }
}

std::unique_ptr<TLexer> scan(const std::string& text) {
    auto lexer = std::make_unique<TLexer>();
    lexer->InitWithSource(text);
    lexer->Run();
    return lexer;
}

}  // namespace

bool SameTokens(const TLexer& before, const TLexer& after) {
    if (before.GetError().empty() != after.GetError().empty()) return false;
    if (before.NumTokens() != after.NumTokens()) return false;
    for (int i = 0; i < before.NumTokens(); ++i) {
        const TToken& a = *before.GetToken(i);
        const TToken& b = *after.GetToken(i);
        if (a.kind != b.kind || !sameText(a, b)) return false;
    }
    return true;
}

FixResult FixText(FileInspector& inspector, const std::string& path, std::string_view bytes,
                  int maxPasses, bool unsafeFixes) {
    const auto offered = [unsafeFixes](const std::unique_ptr<Offense>& offense) {
        return offense && !offense->fix.empty() && (unsafeFixes || !offense->unsafeFix);
    };
    FixResult result;
    result.bytes = std::string(bytes);
    const std::string name = StripDir(path);
    const std::string fullPath = RealPath(path);
    std::string text = BytesToText(result.bytes);
    std::unique_ptr<TLexer> tokens;

    for (;;) {
        std::vector<std::unique_ptr<Offense>> found =
            inspector.collect(SourceFile(name, fullPath, text));
        if (result.passes == maxPasses) {
            for (auto& offense : found) {
                // Still a fix on offer after the last pass: the text did not settle.
                if (offered(offense)) result.outcome = FixResult::Outcome::Unsettled;
                result.offenses.push_back(std::move(offense));
            }
            return result;
        }

        EditSet edits(result.bytes);
        std::vector<Offense*> fixed;
        for (const auto& offense : found)
            if (offered(offense) && edits.add(offense->fix)) fixed.push_back(offense.get());
        std::string changedBytes = edits.apply();
        // Edits that change nothing settle the text as well as no edits do.
        if (changedBytes == result.bytes) {
            for (auto& offense : found)
                result.offenses.push_back(std::move(offense));
            return result;
        }

        std::string changedText = BytesToText(changedBytes);
        if (!tokens) tokens = scan(text);
        std::unique_ptr<TLexer> changedTokens = scan(changedText);
        if (!SameTokens(*tokens, *changedTokens)) {
            // Never let a fix change what the code says: keep the text of the last good pass.
            result.outcome = FixResult::Outcome::Unsafe;
            for (auto& offense : found)
                result.offenses.push_back(std::move(offense));
            return result;
        }

        for (Offense* offense : fixed)
            offense->corrected = true;
        for (auto& offense : found)
            if (offense && offense->corrected) result.offenses.push_back(std::move(offense));
        result.bytes = std::move(changedBytes);
        result.changed = true;
        text = std::move(changedText);
        tokens = std::move(changedTokens);
        ++result.passes;
    }
}
