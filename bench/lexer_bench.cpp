// Throughput of the lexer over a few megabytes of generated BlitzMax text: the scanner alone,
// then the lexer object with its token objects and texts, and the line split of a source file.
// GCC 12 warns falsely (-Wrestrict) about some concatenations of literals and strings that the
// text generator below is made of.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "lexer/scanner.h"
#include "lexer/source_file.h"
#include "lexer/t_lexer.h"

namespace {

// Deterministic, so every run measures the same text.
class Random {
  public:
    uint32_t next(uint32_t bound) {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return uint32_t(state_ >> 33) % bound;
    }

  private:
    uint64_t state_ = 42;
};

const char* const kNames[] = {"count", "player", "enemyList",  "x",    "y",
                              "speed", "_index", "TotalScore", "name", "buffer",
                              "width", "height", "result"};
const char* const kTypes[] = {"Int", "Float", "String", "Double", "Long", "Byte", "TList"};

std::string Name(Random& r) {
    return kNames[r.next(std::size(kNames))];
}
std::string TypeName(Random& r) {
    return kTypes[r.next(std::size(kTypes))];
}

std::string Expression(Random& r) {
    switch (r.next(8)) {
        case 0:
            return Name(r) + " + " + std::to_string(r.next(1000));
        case 1:
            return "\"Hello, world " + std::to_string(r.next(100)) + "\"";
        case 2:
            return "$" + std::string("FF80A0").substr(0, 2 + r.next(4));
        case 3:
            return "%1010" + std::to_string(r.next(2));
        case 4:
            return "1.5e-3 * " + Name(r);
        case 5:
            return Name(r) + ".Length() - 1";
        case 6:
            return "(" + Name(r) + " Shl 2) | " + Name(r);
        default:
            return "New " + TypeName(r) + "[" + std::to_string(r.next(64)) + "]";
    }
}

std::string Statement(Random& r, const std::string& indent) {
    switch (r.next(10)) {
        case 0:
            return indent + "Local " + Name(r) + ":" + TypeName(r) + " = " + Expression(r) + "\n";
        case 1:
            return indent + Name(r) + " :+ " + Expression(r) + "\n";
        case 2:
            return indent + "If " + Name(r) + " > " + std::to_string(r.next(50)) + " Then\n" +
                   indent + "\t" + Name(r) + "=-" + Expression(r) + "\n" + indent + "Else\n" +
                   indent + "\t" + Name(r) + "++\n" + indent + "End If\n";
        case 3:
            return indent + "For Local i:Int = 0 To " + Name(r) + " - 1\n" + indent + "\tPrint " +
                   Expression(r) + " ' progress\n" + indent + "Next\n";
        case 4:
            return indent + "' " + Name(r) + " is checked twice; see the notes above\n";
        case 5:
            return indent + "While Not " + Name(r) + ".IsEmpty() And " + Name(r) + " <> Null\n" +
                   indent + "\t" + Name(r) + " = " + Name(r) + "[i..i+4]\n" + indent + "Wend\n";
        case 6:
            return indent + "Select " + Name(r) + "\n" + indent + "\tCase 1, 2\n" + indent +
                   "\t\tReturn " + Expression(r) + "\n" + indent + "\tDefault\n" + indent +
                   "\t\tThrow \"unexpected value\"\n" + indent + "End Select\n";
        case 7:
            return indent + "Self." + Name(r) + " = Super." + Name(r) + "(" + Expression(r) + ", " +
                   Expression(r) + ")\n";
        case 8:
            return indent + "Try\n" + indent + "\t" + Name(r) + ".Open(\"data/file.txt\")\n" +
                   indent + "Catch e:Object\n" + indent + "\tDebugLog e.ToString()\n" + indent +
                   "End Try\n";
        default:
            return indent + Name(r) + " :* 2.5 ; " + Name(r) + " :Shl 1\n";
    }
}

// A BlitzMax module of about `bytes` bytes: types with fields, methods and functions, Rem blocks,
// comments, strings, numbers and operators.
std::string GenerateSource(size_t bytes) {
    Random r;
    std::string text = "SuperStrict\n\nFramework BRL.StandardIO\nImport BRL.LinkedList\n\n";
    int typeNumber = 0;
    while (text.size() < bytes) {
        const std::string type = "TThing" + std::to_string(typeNumber++);
        text += "Rem\nbbdoc: " + type + " keeps the state of one thing.\nabout: It's \"quoted\" " +
                "and 'commented' but none of it is code: If x Then End\nEnd Rem\n";
        text += "Type " + type + " Extends TBase Abstract\n";
        for (int f = 0; f < 4; ++f)
            text += "\tField " + Name(r) + ":" + TypeName(r) + " = " + Expression(r) + "\n";
        text += "\tGlobal instances:Int = 0\n\tConst LIMIT:Int = 100\n\n";
        for (int m = 0; m < 5; ++m) {
            text += m % 2 ? "\tMethod " : "\tFunction ";
            text += Name(r) + "Update:" + TypeName(r) + "(value:" + TypeName(r) +
                    ", flag:Int = True)\n";
            const int statements = 3 + int(r.next(8));
            for (int s = 0; s < statements; ++s)
                text += Statement(r, "\t\t");
            text += m % 2 ? "\tEnd Method\n\n" : "\tEndFunction\n\n";
        }
        text += "End Type\n\n";
    }
    return text;
}

const std::string& Source() {
    static const std::string source = GenerateSource(4 << 20);
    return source;
}

// Operators that join on almost every token: the compound joins at their densest.
const std::string& CompoundSource() {
    static const std::string source = [] {
        std::string text;
        while (text.size() < (4u << 20))
            text += "a:+b--c++:-d End If x:Shl 2---:=\n";
        return text;
    }();
    return source;
}

// The same text cut into files of about 32 KB, as a source tree would hold it. Cuts fall before
// a line that starts a Rem block (or, for text without them, at a line end), so no file ends
// inside a block.
std::vector<std::string> Files(const std::string& text) {
    std::vector<std::string> files;
    size_t from = 0;
    while (from < text.size()) {
        const size_t want = std::min(text.size(), from + (32u << 10));
        size_t cut = text.find("\nRem\n", want);
        if (cut == std::string::npos) cut = text.find('\n', want);
        const size_t to = cut == std::string::npos ? text.size() : cut + 1;
        files.push_back(text.substr(from, to - from));
        from = to;
    }
    return files;
}

const std::vector<std::string>& SourceFiles() {
    static const std::vector<std::string> files = Files(Source());
    return files;
}

int64_t Scan(benchmark::State& state, const std::string& source) {
    auto scanner = scanner_create(source.data(), source.data() + source.size());
    if (scanner_run(scanner.get()) != 0) state.SkipWithError("scan failed");
    const int64_t tokens = scanner_token_count(scanner.get());
    scanner.reset();
    return tokens;
}

// One buffer of 4 MB: every iteration gets fresh memory for its million token records, so this
// also measures the page faults of first touching them.
void BM_ScannerRun_OneBuffer(benchmark::State& state) {
    const std::string& source = Source();
    int64_t tokens = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(tokens = Scan(state, source));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
    state.counters["tokens"] = double(tokens);
}
BENCHMARK(BM_ScannerRun_OneBuffer)->Unit(benchmark::kMillisecond);

// The same 4 MB as 128 files scanned one after another, as knurl does over a source tree.
void BM_ScannerRun_Files(benchmark::State& state) {
    const auto& files = SourceFiles();
    int64_t tokens = 0;
    for (auto _ : state) {
        tokens = 0;
        for (const std::string& file : files)
            tokens += Scan(state, file);
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Source().size()));
    state.counters["tokens"] = double(tokens);
    state.counters["files"] = double(files.size());
}
BENCHMARK(BM_ScannerRun_Files)->Unit(benchmark::kMillisecond);

void BM_ScannerRun_DenseCompounds(benchmark::State& state) {
    static const std::vector<std::string> files = Files(CompoundSource());
    int64_t tokens = 0;
    for (auto _ : state) {
        tokens = 0;
        for (const std::string& file : files)
            tokens += Scan(state, file);
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(CompoundSource().size()));
    state.counters["tokens"] = double(tokens);
}
BENCHMARK(BM_ScannerRun_DenseCompounds)->Unit(benchmark::kMillisecond);

// What the parser does per file: copy the text in, scan, and make every token object and text.
void LexAndCache(benchmark::State& state, const std::string& source) {
    TLexer lexer;
    lexer.InitWithSource(source);
    if (!lexer.Run()) state.SkipWithError("scan failed");
    benchmark::DoNotOptimize(lexer.GetToken(0));
}

void BM_LexerRunAndCache_OneBuffer(benchmark::State& state) {
    for (auto _ : state)
        LexAndCache(state, Source());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Source().size()));
}
BENCHMARK(BM_LexerRunAndCache_OneBuffer)->Unit(benchmark::kMillisecond);

void BM_LexerRunAndCache_Files(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& file : SourceFiles())
            LexAndCache(state, file);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Source().size()));
}
BENCHMARK(BM_LexerRunAndCache_Files)->Unit(benchmark::kMillisecond);

void BM_SourceFileLines_Files(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string& text : SourceFiles()) {
            SourceFile file;
            file.setSource(text);
            benchmark::DoNotOptimize(file.getLines().size());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Source().size()));
}
BENCHMARK(BM_SourceFileLines_Files)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
