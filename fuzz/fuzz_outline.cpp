// The readers of other files' words (what a lookup outlines, and what an includer scan takes for
// Include and Import lines) over arbitrary bytes: every run ends, every word handed on lies in
// the text in order, and every path handed on is a piece of the text with no quote in it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "semantic/module_facts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t last = 0;
    semantic::ForEachWordWithCOrP(text, [&](std::size_t start, std::size_t end) {
        if (start < last || end <= start || end > text.size()) std::abort();
        last = end;
        return true;
    });
    semantic::ReferencesWritten(text, [&](std::string_view written) {
        if (written.data() < text.data() || written.data() + written.size() > text.data() + size)
            std::abort();
        if (written.find('"') != std::string_view::npos) std::abort();
    });
    if (const std::optional<semantic::FileOutline> outline = semantic::OutlineOf(text))
        for (const std::string& name : outline->typeNames)
            if (name.empty() || name.size() > size) std::abort();
    return 0;
}
