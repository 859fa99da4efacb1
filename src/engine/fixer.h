// Fixing one text: inspect it, make every safe fix its offenses offer, inspect the result again,
// and so on until nothing more can be fixed. Works on bytes in memory (a file's contents or an
// editor's buffer) and keeps no state between texts, so texts can be fixed side by side.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/offense.h"

class FileInspector;
class TLexer;

struct FixResult {
    enum class Outcome {
        Settled,    // the last inspection offered nothing more to fix
        Unsettled,  // fixes were still being offered after the last pass allowed
        Unsafe,     // a pass would have changed the tokens; the text is as before that pass
    };

    std::string bytes;  // the text after the fixes that were kept
    bool changed = false;
    Outcome outcome = Outcome::Settled;
    int passes = 0;  // inspections whose fixes were kept
    // The offenses fixed on the way (marked corrected), then those of the final text, each part
    // in the order found.
    std::vector<std::unique_ptr<Offense>> offenses;
};

// How many times a text is fixed and inspected again at most.
constexpr int kMaxFixPasses = 10;

// Fixes `bytes`, the contents of the file at `path`, with the inspector's rules and filters. A pass
// is kept only when the changed text reads as the same tokens (see SameTokens). Unsafe fixes are
// made only with `unsafeFixes`.
FixResult FixText(FileInspector& inspector, const std::string& path, std::string_view bytes,
                  int maxPasses = kMaxFixPasses, bool unsafeFixes = false);

// Whether two scans read as the same tokens, as fixes must leave them: the same kinds, the same
// texts except for the letter case of names and for blanks and tabs at the ends of comment lines,
// and a lexical error in both or in neither.
bool SameTokens(const TLexer& before, const TLexer& after);
