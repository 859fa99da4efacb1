// The machine-readable reporters end to end: the real binary over a small tree (tabs, CR LF, a
// lexical error, bytes that are not UTF-8 and UTF-8 ones, "%" and blanks in names, subfolders),
// each whole output pinned; the json parses, the sarif passes the SARIF validator, and the gcc
// lines give back the paths, lines and columns that the json gives.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "rules/rule_documentation.h"
#include "run_knurl.h"

namespace {

namespace fs = std::filesystem;

const fs::path FIXTURES = fs::canonical(KNURL_TEST_DIR "/fixtures/reporters");
const std::string TREE = test_os::TextOf(FIXTURES / "tree");
const std::string VALIDATOR = KNURL_SOURCE_DIR "/tools/sarif/node_modules/.bin/sarif-multitool";

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// A path as the sarif reporter writes it into a URI: bytes outside the unreserved characters and
// "/" as %XX.
std::string SarifPath(const std::string& path) {
    // A drive ("C:/...") is the path "/C:/..." of a file URI.
    if (path.size() > 1 && path[1] == ':')
        return "/" + path.substr(0, 2) + SarifPath(path.substr(2));
    std::string uri;
    for (const char c : path) {
        if (std::isalnum(static_cast<unsigned char>(c)) ||
            std::string_view("-._~/").find(c) != std::string_view::npos) {
            uri.push_back(c);
            continue;
        }
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
        uri += hex;
    }
    return uri;
}

KnurlRun report(const std::string& format, const std::string& directory = TREE,
                const std::vector<std::string>& inputs = {"."}) {
    std::vector<std::string> arguments{"--format", format};
    arguments.insert(arguments.end(), inputs.begin(), inputs.end());
    return runKnurl(directory, arguments);
}

TEST(ReportersTest, WholeOutputsArePinned) {
    for (const std::string format : {"gcc", "json", "github", "sarif"}) {
        const KnurlRun run = report(format);
        EXPECT_EQ(run.status, 0) << format;
        EXPECT_EQ(run.err, "") << format;
        // SARIF names the launch directory as the root of its relative URIs.
        std::string expected = readWhole(FIXTURES / ("expected." + format));
        expected = replaceAll(expected, "@ROOT@", SarifPath(TREE));
        expected = replaceAll(expected, "@DOCS@", RulesDocumentPath());
        EXPECT_EQ(run.out, expected) << format;
    }
}

TEST(ReportersTest, JsonIsValidAndListsEveryInspectedFile) {
    const KnurlRun run = report("json");
    const nlohmann::json document = nlohmann::json::parse(run.out);  // throws on invalid UTF-8
    EXPECT_EQ(document["knurl"], "0.1.0.0");
    std::vector<std::string> paths;
    for (const auto& file : document["files"])
        paths.push_back(file["path"]);
    EXPECT_EQ(paths, (std::vector<std::string>{"100% sure.bmx", "sub dir/bad.bmx",
                                               "sub dir/deep/clean.bmx", "sub dir/deep/utf8.bmx"}));
    EXPECT_TRUE(document["files"][2]["offenses"].empty());
    EXPECT_EQ(document["summary"]["files"], 4);
    EXPECT_EQ(document["summary"]["offenses"], 11);
    // Bytes that are not UTF-8 are replaced; UTF-8 passes as it is.
    EXPECT_EQ(document["files"][1]["offenses"][0]["source"],
              "\tLocal name:String = \"Ren\xEF\xBF\xBD"
              "e\xEF\xBF\xBD\" ' caf\xEF\xBF\xBD ");
    EXPECT_EQ(document["files"][3]["offenses"][0]["source"],
              "\tIf x Then Throw \"\xC3\xA9"
              "chec\"");
}

TEST(ReportersTest, GccLinesGiveThePositionsThatTheJsonGives) {
    const nlohmann::json document = nlohmann::json::parse(report("json").out);
    std::vector<std::string> fromJson;
    for (const auto& file : document["files"])
        for (const auto& offense : file["offenses"])
            fromJson.push_back(file["path"].get<std::string>() + "|" +
                               std::to_string(offense["line"].get<int>()) + "|" +
                               std::to_string(offense["column"].get<int>()) + "|" +
                               offense["rule"].get<std::string>());
    // The shape the $gcc problem matcher reads: file, line, column, severity, message.
    const std::regex gccLine(R"(^(.*):(\d+):(\d+): (warning|error): (.*) \[([a-z_/]+)\]$)");
    std::vector<std::string> fromGcc;
    std::istringstream lines(report("gcc").out);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, gccLine)) << line;
        fromGcc.push_back(m[1].str() + "|" + m[2].str() + "|" + m[3].str() + "|" + m[6].str());
    }
    EXPECT_EQ(fromGcc, fromJson);
    EXPECT_EQ(fromGcc.size(), 11u);
}

TEST(ReportersTest, FilesOutsideTheLaunchDirectoryHaveFullPaths) {
    const std::string below = TREE + "/sub dir";
    const KnurlRun run = report("gcc", below, {"deep", "../100% sure.bmx"});
    EXPECT_EQ(run.out.rfind(TREE + "/100% sure.bmx:1:6: warning: ", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("\ndeep/utf8.bmx:2:12: warning: "), std::string::npos) << run.out;
    const KnurlRun github = report("github", below, {"../100% sure.bmx"});
    EXPECT_EQ(
        github.out.rfind(
            "::warning file=" + replaceAll(TREE, ":", "%3A") + "/100%25 sure.bmx,line=1,col=6,", 0),
        0u)
        << github.out;
}

TEST(ReportersTest, GithubCommandsEscapeWhatTheSyntaxReserves) {
    ScratchDir dir;
    dir.file("a,b:c.bmx", "Type Foo\nEnd Type\n");
    const KnurlRun run = report("github", dir.root(), {"a,b:c.bmx"});
    EXPECT_EQ(run.out,
              "::warning file=a%2Cb%3Ac.bmx,line=1,col=6,endColumn=8,title=style/type_name_prefix::"
              "Type name `Foo` should start with T\n");
}

TEST(ReportersTest, MachineFormatsPrintNoHeaderNoMarksAndNoColour) {
    ScratchDir dir;
    dir.file("a.bmx", "Local a:Int = 1\n");
    for (const std::string format : {"gcc", "github"}) {
        const KnurlRun run =
            runKnurlWith(dir.root(), {"-f", format, "--color=always", "a.bmx"}, KnurlSetting{});
        EXPECT_EQ(run.out, "") << format;
    }
    const KnurlRun json = runKnurl(dir.root(), {"-f", "json", "--color=always", "-t", "a.bmx"});
    EXPECT_EQ(json.out.find('\x1b'), std::string::npos);
    nlohmann::json parsed;
    EXPECT_NO_THROW(parsed = nlohmann::json::parse(json.out)) << "the time goes to standard error";
    EXPECT_EQ(json.err.rfind("Total time: ", 0), 0u) << json.err;
}

// Runs the SARIF validator over `log`; false (and a skip) where it is not installed.
bool ExpectValidSarif(const ScratchDir& dir, const std::string& log) {
    if (!fs::exists(VALIDATOR) || !test_os::POSIX_FILE_SYSTEM) return false;
    const std::string path = dir.file("knurl.sarif", log);
    // The validator is a .NET program; it needs no ICU library in invariant mode.
    test_os::SetEnvironment("DOTNET_SYSTEM_GLOBALIZATION_INVARIANT", "1");
    const KnurlRun run = runKnurlBinary(VALIDATOR, dir.root(), {"validate", path});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Analysis completed successfully"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(": error "), std::string::npos) << run.out;
    return true;
}

TEST(ReportersTest, SarifPassesTheValidator) {
    ScratchDir dir;
    const std::string log = report("sarif").out;
    if (!ExpectValidSarif(dir, log))
        GTEST_SKIP() << "the SARIF validator is not installed (.ci/run; Linux only)";
    const nlohmann::json sarif = nlohmann::json::parse(log);
    EXPECT_EQ(sarif["version"], "2.1.0");
    EXPECT_EQ(sarif["runs"][0]["results"].size(), 11u);
}

// After an "é" (2 bytes, 1 UTF-16 unit) and an emoji (4 bytes, 2 units), the comma stands at byte
// 15 and at UTF-16 unit 12: SARIF counts units, as it declares; the others count bytes.
TEST(ReportersTest, ColumnsAfterWideCharactersCountTheUnitsEachFormatDeclares) {
    ScratchDir dir;
    dir.file("a.bmx", "Print \"\xC3\xA9\xF0\x9F\x98\x80\",1\n");
    const struct {
        std::string format;
        std::string expected;
    } cases[] = {
        {"simple", "a.bmx:1:15: C: Space missing after comma"},
        {"gcc", "a.bmx:1:15: warning: Space missing after comma"},
        {"github", "line=1,col=15,endColumn=15,"},
        {"json", "\"column\": 15,\n          \"end_column\": 16,"},
        {"sarif", "\"startColumn\": 12,\n                  \"endColumn\": 13\n"},
    };
    for (const auto& c : cases) {
        const KnurlRun run = runKnurl(dir.root(), {"-n", "-f", c.format, "a.bmx"});
        EXPECT_NE(run.out.find(c.expected), std::string::npos) << c.format << "\n" << run.out;
    }
    const nlohmann::json sarif =
        nlohmann::json::parse(runKnurl(dir.root(), {"-f", "sarif", "a.bmx"}).out);
    EXPECT_EQ(sarif["runs"][0]["columnKind"], "utf16CodeUnits");
}

// Offenses silenced by a directive or covered by the baseline are listed by json and sarif,
// marked as such, and count nowhere: not in the summary, the listing or the exit status.
TEST(ReportersTest, WithheldOffensesAreListedMarkedAndCountNowhere) {
    ScratchDir dir;
    dir.file("a.bmx", "Print 1,2 ' knurl:disable-line\nPrint 3,4\n");
    ASSERT_EQ(runKnurl(dir.root(), {"--write-baseline", "base.json", "a.bmx"}).status, 0);
    const std::vector<std::string> withBaseline{"-n", "--baseline", "base.json",
                                                "--fail-level=convention", "a.bmx"};
    auto run = [&](const std::string& format) {
        std::vector<std::string> arguments{"-f", format};
        arguments.insert(arguments.end(), withBaseline.begin(), withBaseline.end());
        return runKnurl(dir.root(), arguments);
    };

    const KnurlRun json = run("json");
    EXPECT_EQ(json.status, 0) << json.out;
    const nlohmann::json document = nlohmann::json::parse(json.out);
    const auto& offenses = document["files"][0]["offenses"];
    ASSERT_EQ(offenses.size(), 2u) << json.out;
    EXPECT_EQ(offenses[0]["line"], 1);
    EXPECT_EQ(offenses[0]["suppressed"], true);
    EXPECT_FALSE(offenses[0].contains("baseline"));
    EXPECT_EQ(offenses[1]["line"], 2);
    EXPECT_EQ(offenses[1]["baseline"], true);
    EXPECT_EQ(document["summary"]["offenses"], 0);
    EXPECT_EQ(document["summary"]["left_out_by_baseline"], 1);

    const KnurlRun sarif = run("sarif");
    EXPECT_EQ(sarif.status, 0);
    const nlohmann::json log = nlohmann::json::parse(sarif.out);
    const auto& results = log["runs"][0]["results"];
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0]["suppressions"], nlohmann::json::parse(R"([{"kind": "inSource"}])"));
    EXPECT_EQ(results[1]["suppressions"], nlohmann::json::parse(R"([{"kind": "external"}])"));
    ExpectValidSarif(dir, sarif.out);

    for (const std::string format : {"gcc", "github"}) {
        const KnurlRun listed = run(format);
        EXPECT_EQ(listed.out, "") << format;
        EXPECT_EQ(listed.status, 0) << format;
    }
    const KnurlRun simple = run("simple");
    EXPECT_EQ(simple.status, 0);
    EXPECT_NE(simple.out.find("1 file inspected, 1 offense left out by the baseline"),
              std::string::npos)
        << simple.out;
    // Without the baseline the line-2 offense is reported again and fails the run.
    const KnurlRun plain = runKnurl(dir.root(), {"-f", "json", "--fail-level=C", "a.bmx"});
    EXPECT_EQ(plain.status, 1);
    EXPECT_EQ(nlohmann::json::parse(plain.out)["summary"]["offenses"], 1);
}

}  // namespace
