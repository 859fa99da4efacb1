// --fix and --diff through the real binary: what is written, what is listed, that the diff applies
// to give the same files, and how writing goes wrong safely.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "run_knurl.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

struct SourceCase {
    const char* name;
    std::string before;
    std::string after;
};

// One file of each kind: plain LF; a byte-order mark, CR LF and no final line feed with bytes
// above 127; and a file that does not scan, which gets only its line fixes.
const SourceCase kSources[] = {
    {"game.bmx",
     "SuperStrict\n"
     "Const max_speed:Int = 10  \n"
     "Type TShip\n"
     "\tField _Speed:Float\n"
     "\tMethod Update(dx:Float,dy:Float)\n"
     "\t\tLocal s$ = \"a,b+c\" + \"x\"+\"y\" ' keep a,b+c  \n"
     "\t\t_Speed = -dx*2+dy/max_speed\n"
     "\t\tReturn -1\n"
     "\tEnd Method\n"
     "End Type\n"
     "Type Ship\n"
     "End Type\n",
     "SuperStrict\n"
     "Const MAX_SPEED:Int = 10\n"
     "Type TShip\n"
     "\tField _speed:Float\n"
     "\tMethod update(dx:Float, dy:Float)\n"
     "\t\tLocal s$ = \"a,b+c\" + \"x\" + \"y\" ' keep a,b+c\n"
     "\t\t_Speed = -dx * 2 + dy / max_speed\n"
     "\t\tReturn -1\n"
     "\tEnd Method\n"
     "End Type\n"
     "Type Ship\n"
     "End Type\n"},
    {"win.bmx",
     "\xEF\xBB\xBF' caf\xC3\xA9 \r\n"
     "Print \"\xC3\xA9\r\",x+1\t\r\n"
     "Local m:Float[,]\r\n"
     "Method _Draw()\r\n"
     "End Method",
     "\xEF\xBB\xBF' caf\xC3\xA9\r\n"
     "Print \"\xC3\xA9\r\", x + 1\r\n"
     "Local m:Float[, ]\r\n"
     "Method _draw()\r\n"
     "End Method"},
    {"broken.bmx", "Local a,b = 1  \nPrint \"open\n", "Local a,b = 1\nPrint \"open\n"},
};

void writeSources(const ScratchDir& dir) {
    for (const SourceCase& c : kSources)
        dir.file(c.name, c.before);
}

// The listing of a --fix run over kSources: the fixed offenses marked, what is left unmarked.
const fs::path kFixListing = KNURL_TEST_DIR "/fixtures/fix/listing.txt";

TEST(FixRun, WritesTheFixesAndListsWhatWasCorrected) {
    ScratchDir dir;
    writeSources(dir);
    const KnurlRun run = runKnurl(dir.root(), {"--nologo", "--fix", "--unsafe-fixes", "."});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    for (const SourceCase& c : kSources)
        EXPECT_EQ(dir.read(c.name), c.after) << c.name;

    EXPECT_EQ(run.out, readWhole(kFixListing));

    // A second run finds nothing more to fix and changes nothing.
    const KnurlRun again = runKnurl(dir.root(), {"--nologo", "--fix", "--unsafe-fixes", "."});
    EXPECT_TRUE(again.out.ends_with("3 files inspected, 4 offenses detected, 0 corrected\n"))
        << again.out;
    for (const SourceCase& c : kSources)
        EXPECT_EQ(dir.read(c.name), c.after) << c.name;
}

// A machine format lists what is left in the file: the corrected offenses are gone from it, so
// their positions would point at text that is no longer there.
TEST(FixRun, MachineFormatsListOnlyWhatIsLeft) {
    ScratchDir dir;
    dir.file("x.bmx", "Local a = f(1,2) \nType Foo\nEnd Type\n");
    const KnurlRun gcc = runKnurl(dir.root(), {"--fix", "--unsafe-fixes", "--format=gcc", "x.bmx"});
    EXPECT_EQ(gcc.out,
              "x.bmx:2:6: warning: Type name `Foo` should start with T "
              "[style/type_name_prefix]\n");
    dir.file("y.bmx", "Local a = f(1,2) \n");
    const KnurlRun json =
        runKnurl(dir.root(), {"--fix", "--unsafe-fixes", "--format=json", "y.bmx"});
    EXPECT_NE(json.out.find("\"offenses\": []"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"corrected\": 2"), std::string::npos) << json.out;
}

int shell(const std::string& command) {
    return test_os::SystemStatus(std::system(command.c_str()));
}

TEST(FixRun, DiffChangesNothingAndAppliesToGiveTheFixedFiles) {
    if (!test_os::POSIX_FILE_SYSTEM) GTEST_SKIP() << "the diff is applied by patch and git in sh";
    ScratchDir dir;
    writeSources(dir);
    // A name with blanks is taken whole: the name ends at a tab.
    const std::string blank = "with blank.bmx";
    dir.file(blank, "f(a,b)\n");
    const KnurlRun run = runKnurl(dir.root(), {"--diff", "--unsafe-fixes", "."});
    EXPECT_EQ(run.status, 0) << run.err;
    for (const SourceCase& c : kSources)
        EXPECT_EQ(dir.read(c.name), c.before) << c.name;
    // Nothing but the diff: no header, no listing.
    ASSERT_TRUE(run.out.starts_with("--- broken.bmx\t\n+++ broken.bmx\t\n@@ -1,2 +1,2 @@\n"))
        << run.out;
    ScratchDir patchDir;
    patchDir.file("fixes.diff", run.out);

    for (const std::string tool : {"patch -s -p0 <", "git apply -p0"}) {
        if (shell("command -v " + tool.substr(0, tool.find(' ')) + " >/dev/null") != 0) continue;
        ScratchDir target;
        writeSources(target);
        target.file(blank, "f(a,b)\n");
        EXPECT_EQ(shell("cd " + shellQuote(target.root()) + " && " + tool + " " +
                        shellQuote(patchDir.path("fixes.diff"))),
                  0)
            << tool;
        for (const SourceCase& c : kSources)
            EXPECT_EQ(target.read(c.name), c.after) << tool << " " << c.name;
        EXPECT_EQ(target.read(blank), "f(a, b)\n") << tool;
    }
}

// "d<copy>/<name>", built piece by piece: gcc 12 warns falsely (-Wrestrict) on a chain of +.
std::string copyName(int copy, const char* name) {
    std::string path = "d";
    path += std::to_string(copy);
    path += '/';
    path += name;
    return path;
}

// Files are fixed side by side with several jobs; the files, the listing, the diff and the
// warnings are those of the serial run.
TEST(FixRun, SeveralJobsGiveTheSerialResult) {
    std::vector<std::string> outputs;
    std::vector<std::string> contents;
    for (const char* jobs : {"--jobs=1", "--jobs=4"}) {
        ScratchDir dir;
        for (int copy = 0; copy < 6; ++copy)
            for (const SourceCase& c : kSources)
                dir.file(copyName(copy, c.name), c.before);
        const KnurlRun diff = runKnurl(dir.root(), {jobs, "--diff", "--unsafe-fixes", "."});
        const KnurlRun fix =
            runKnurl(dir.root(), {"--nologo", jobs, "--fix", "--unsafe-fixes", "."});
        outputs.push_back(diff.out + fix.out + fix.err);
        std::string all;
        for (int copy = 0; copy < 6; ++copy)
            for (const SourceCase& c : kSources)
                all += dir.read(copyName(copy, c.name));
        contents.push_back(all);
    }
    EXPECT_EQ(outputs[0], outputs[1]);
    EXPECT_EQ(contents[0], contents[1]);
    EXPECT_NE(outputs[0].find("18 files inspected, 126 offenses detected, 102 corrected"),
              std::string::npos)
        << outputs[0];
}

// The exit status weighs only what is left in the files: an offense --fix corrected is gone, one
// that --diff only shows is still there.
TEST(FixRun, OnlyOffensesLeftUncorrectedCountForTheStatus) {
    struct Case {
        std::vector<std::string> args;
        const char* source;
        int status;
    };
    const char* fixable = "Local a:Int = 1  \n";
    const char* mixed = "Local a:Int = 1  \nType Foo\nEnd Type\n";
    const Case cases[] = {
        {{"--fix", "--fail-level=convention"}, fixable, 0},
        {{"--fix", "--fail-level=C", "--silent"}, fixable, 0},
        {{"--fix", "--silent"}, fixable, 0},
        {{"--fix", "--fail-level=C"}, mixed, 1},
        {{"--fix", "--fail-level=E"}, mixed, 0},
        {{"--diff", "--fail-level=C"}, fixable, 1},
        {{"--fail-level=C", "--silent"}, fixable, 1},
        {{"--fail-level=E", "--silent"}, fixable, 0},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        dir.file("a.bmx", c.source);
        std::vector<std::string> args{"--nologo"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back("a.bmx");
        const KnurlRun run = runKnurl(dir.root(), args);
        EXPECT_EQ(run.status, c.status) << c.args[0] << " " << c.args[1] << "\n" << c.source;
    }
}

// A UTF-16 source is listed as its UTF-8 text would be, and --fix and --diff leave it alone.
TEST(FixRun, AUtf16FileIsInspectedButNotFixed) {
    ScratchDir dir;
    std::string utf16 = "\xFF\xFE";
    for (const char c : std::string("Local a:Int = 1  \r\nx = a+1\r\n"))
        utf16 += std::string{c, '\0'};
    dir.file("wide/a.bmx", utf16);
    dir.file("narrow/a.bmx", "Local a:Int = 1  \r\nx = a+1\r\n");
    const KnurlRun wide = runKnurl(dir.path("wide"), {"--format=gcc", "a.bmx"});
    const KnurlRun narrow = runKnurl(dir.path("narrow"), {"--format=gcc", "a.bmx"});
    EXPECT_EQ(wide.out, narrow.out);
    EXPECT_NE(wide.out, "");
    const std::string warning = "Warning: " + dir.path("wide/a.bmx") +
                                ": UTF-16 text is not fixed; the file is left as it is\n";
    for (const char* mode : {"--fix", "--diff"}) {
        const KnurlRun run = runKnurl(dir.path("wide"), {"--nologo", mode, "a.bmx"});
        EXPECT_EQ(run.err, warning) << mode;
        EXPECT_EQ(dir.read("wide/a.bmx"), utf16) << mode;
    }
}

TEST(FixRun, AFixedFileKeepsItsPermissionBits) {
    if (!test_os::POSIX_FILE_SYSTEM) GTEST_SKIP() << "permission bits are POSIX";
    ScratchDir dir;
    const std::string file = dir.file("game.bmx", kSources[0].before);
    fs::permissions(file, fs::perms(0751));
    runKnurl(dir.root(), {"--nologo", "--fix", "--unsafe-fixes", "."});
    EXPECT_EQ(readWhole(file), kSources[0].after);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0751));
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.root()), fs::directory_iterator()), 1);
}

// A file that cannot be written is an error of that file; the other files are still fixed. The
// file-size limit makes the write fail even for a user whom permissions do not stop.
TEST(FixRun, AFileThatCannotBeWrittenIsAnErrorAndTheOthersAreFixed) {
    if (!test_os::POSIX_FILE_SYSTEM) GTEST_SKIP() << "the file size limit is a POSIX shell's";
    ScratchDir dir;
    std::string big;
    while (big.size() < 8192)
        big += "Local a,b\n";
    dir.file("big.bmx", big);
    dir.file("small.bmx", "f(a,b)\n");
    ScratchDir outDir;
    const std::string out = outDir.path("out.txt");
    shell("cd " + shellQuote(dir.root()) + " && (trap '' XFSZ; ulimit -f 2; " +
          shellQuote(KNURL_BINARY) +
          " --nologo --fix --unsafe-fixes . 2>&1; echo \"status $?\") | cat > " + shellQuote(out));
    const std::string text = readWhole(out);
    EXPECT_EQ(dir.read("big.bmx"), big);
    EXPECT_EQ(dir.read("small.bmx"), "f(a, b)\n");
    EXPECT_NE(text.find("big.bmx:1:1: E: Cannot write file: File too large\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("big.bmx:1:8: C: Space missing after comma\n"), std::string::npos) << text;
    EXPECT_NE(text.find("small.bmx:1:4: C: Space missing after comma [Corrected]\n"),
              std::string::npos)
        << text;
    EXPECT_TRUE(text.ends_with("status 2\n")) << text;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.root()), fs::directory_iterator()), 2);
}

}  // namespace

namespace {

// Renames are unsafe: --fix makes the safe fixes only and marks what a rename would write;
// --unsafe-fixes makes them too.
TEST(FixRun, RenamesWaitForUnsafeFixes) {
    ScratchDir dir;
    const std::string source = "Type TShip\n\tMethod Update(a,b)\n\tEnd Method\nEnd Type\n";
    dir.file("ship.bmx", source);
    const KnurlRun safe = runKnurl(dir.root(), {"--nologo", "--fix", "ship.bmx"});
    EXPECT_EQ(dir.read("ship.bmx"), "Type TShip\n\tMethod Update(a, b)\n\tEnd Method\nEnd Type\n");
    EXPECT_NE(safe.out.find("ship.bmx:2:2: C: First letter of method name `Update` should be "
                            "lower-case [Unsafe fix: `Update` -> `update`]\n"),
              std::string::npos)
        << safe.out;
    EXPECT_NE(safe.out.find("Space missing after comma [Corrected]"), std::string::npos);

    // Without --fix the listing is as it always was.
    const KnurlRun plain = runKnurl(dir.root(), {"--nologo", "ship.bmx"});
    EXPECT_EQ(plain.out.find("Unsafe"), std::string::npos) << plain.out;

    runKnurl(dir.root(), {"--nologo", "--fix", "--unsafe-fixes", "ship.bmx"});
    EXPECT_EQ(dir.read("ship.bmx"), "Type TShip\n\tMethod update(a, b)\n\tEnd Method\nEnd Type\n");
}

}  // namespace
