// The parser over the real corpus: lexing every file alone, then lexing and parsing it, so that
// the difference is the parse's share; and the tree's size against the file's. The corpus is
// read from $KNURL_CORPUS (default ../shared/corpus from the working directory).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "lexer/t_lexer.h"
#include "syntax/parser.h"

namespace {

// The files are read once, by whichever caller comes first; later calls return the same vector, so
// both benchmarks work on identical texts.
const std::vector<std::string>& Corpus() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> texts;
        const char* root = std::getenv("KNURL_CORPUS");
        const std::filesystem::path dir = root ? root : "../shared/corpus";
        std::error_code error;
        // With the error_code overloads a missing directory gives an end iterator instead of an
        // exception, and a failed step ends the walk with the texts found so far kept.
        for (auto it = std::filesystem::recursive_directory_iterator(dir, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            // The extension match is case-sensitive, so "a.BMX" is passed over, as is a directory
            // named "a.bmx".
            if (it->path().extension() != ".bmx" || !it->is_regular_file()) continue;
            std::ifstream in(it->path(), std::ios::binary);
            std::stringstream text;
            // An empty file inserts nothing and still lands in the list as an empty string, which
            // the ratios below must allow for.
            text << in.rdbuf();
            texts.push_back(text.str());
        }
        if (texts.empty()) std::cerr << "no .bmx files under " << dir << " (set KNURL_CORPUS)\n";
        return texts;
    }();
    return files;
}

size_t CorpusBytes() {
    size_t bytes = 0;
    for (const std::string& text : Corpus())
        bytes += text.size();
    return bytes;
}

void BM_LexCorpus(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string& text : Corpus()) {
            TLexer lexer;
            lexer.InitWithBuffer(text);
            benchmark::DoNotOptimize(lexer.Run());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(CorpusBytes()));
}
BENCHMARK(BM_LexCorpus)->Unit(benchmark::kMillisecond);

void BM_LexAndParseCorpus(benchmark::State& state) {
    size_t treeBytes = 0;
    double largestRatio = 0;
    double largestRatioAny = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counter holds one pass over the corpus however many
        // iterations run; the two maxima can carry over because repeating the same texts does not
        // raise them.
        treeBytes = 0;
        for (const std::string& text : Corpus()) {
            TLexer lexer;
            lexer.InitWithBuffer(text);
            lexer.Run();
            const syntax::SyntaxTree tree = syntax::Parse(lexer);
            treeBytes += tree.byteSize();
            // A text of 4,095 bytes counts only towards largestRatioAny, so tiny files cannot
            // dominate this figure.
            if (text.size() >= 4096)
                largestRatio =
                    std::max(largestRatio, double(tree.byteSize()) / double(text.size()));
            // Keeps an empty text from dividing by zero.
            if (!text.empty())
                largestRatioAny =
                    std::max(largestRatioAny, double(tree.byteSize()) / double(text.size()));
            benchmark::DoNotOptimize(tree.size());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(CorpusBytes()));
    // Weighted by size, not a mean of the per-file ratios: trees of 100 and 900 bytes for texts of
    // 100 and 300 give 1000 / 400 = 2.5, not 2.
    state.counters["tree_per_file_byte"] = double(treeBytes) / double(CorpusBytes());
    state.counters["largest_ratio_4k_up"] = largestRatio;
    state.counters["largest_ratio_any"] = largestRatioAny;
}
BENCHMARK(BM_LexAndParseCorpus)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
