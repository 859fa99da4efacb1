// What the semantic model adds to the parse, over the real corpus held in memory: the lexer
// and the parser alone, then with the model and the flow of every file. Reads the corpus from
// KNURL_CORPUS (default: ../shared/corpus beside the repository); the tree's and the model's
// bytes are reported as counters against the bytes of the source.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "collect/text_file.h"
#include "lexer/t_lexer.h"
#include "semantic/analysis.h"
#include "syntax/parser.h"

namespace {

const std::vector<std::string>& Corpus() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> found;
        const char* root = std::getenv("KNURL_CORPUS");
        const std::filesystem::path dir =
            root ? std::filesystem::path(root)
                 : std::filesystem::path(KNURL_SOURCE_DIR) / ".." / "shared" / "corpus";
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(dir, error);
             it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (error) break;
            if (it->path().extension() != ".bmx") continue;
            if (auto text = LoadText(it->path().string())) found.push_back(std::move(*text));
        }
        return found;
    }();
    return texts;
}

std::size_t CorpusBytes() {
    std::size_t bytes = 0;
    for (const std::string& text : Corpus())
        bytes += text.size();
    return bytes;
}

void BM_LexAndParse(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& text : Corpus()) {
            TLexer lexer;
            lexer.InitWithBuffer(text);
            lexer.Run();
            const syntax::SyntaxTree tree = syntax::Parse(lexer);
            benchmark::DoNotOptimize(tree.size());
        }
    state.SetBytesProcessed(int64_t(state.iterations() * CorpusBytes()));
}
BENCHMARK(BM_LexAndParse)->Unit(benchmark::kMillisecond);

void BM_LexParseAndModel(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& text : Corpus()) {
            TLexer lexer;
            lexer.InitWithBuffer(text);
            lexer.Run();
            const syntax::SyntaxTree tree = syntax::Parse(lexer);
            const semantic::Analysis analysis(lexer, tree);
            benchmark::DoNotOptimize(analysis.model().declarations().size());
        }
    state.SetBytesProcessed(int64_t(state.iterations() * CorpusBytes()));
}
BENCHMARK(BM_LexParseAndModel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
