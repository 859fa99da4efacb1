/*
 * Checks how a rules file decides which rules are on and what values their parameters hold.
 * Configuration takes two steps: RuleConfigurationService first loads a file, found from a root or
 * the launch directory or named outright, and configureRules then applies it to the rule objects
 * owned by a RuleService built on a small test catalogue. Most tests write INI text into a scratch
 * directory, run both steps and look at the disabled flags, the fields of the rules, the warnings
 * or the exception. The launch directory and the warning sink are shared by the whole process, so
 * the fixture sets the former before each test, and tests that replace the sink put the previous
 * one back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "config/rule_configuration_service.h"
#include "config/rule_service.h"
#include "config_test_support.h"
#include "core/errors.h"
#include "core/process_paths.h"
#include "core/text_number.h"
#include "core/warnings.h"

namespace {

// Test rules named like the real ones but with a "zz" in front of the name so that they can
// never clash, in a catalogue of their own.
struct ZzRule : RuleOf<ZzRule> {
    // One field serves every numeric parameter of the catalogue, whatever its key, because each
    // entry makes its own ZzRule.
    int32_t limit = 0;
    int32_t convention = 0;  // the index of a choice
};

// The member pointer ties a parameter to a field, so one function builds parameters for different
// keys. The casts to R are unchecked: the parameter may only be given to an entry whose make
// function creates an R.
template <class R>
RuleParameter zzLimit(std::string key, int32_t R::*member, int32_t byDefault) {
    RuleParameter parameter;
    parameter.key = std::move(key);
    parameter.defaultValue = std::to_string(byDefault);
    parameter.doc = "A limit.";
    parameter.set = [member](BaseRule& rule, const std::string& value) {
        // The cast to 32 bits would turn 2147483648 into -2147483648, so values out of range have
        // to be refused before this setter is called.
        static_cast<R&>(rule).*member = int32_t(TextToLong(value));
    };
    parameter.get = [member](const BaseRule& rule) {
        return std::to_string(static_cast<const R&>(rule).*member);
    };
    return parameter;
}

RuleParameter zzCase() {
    RuleParameter parameter;
    parameter.key = "case";
    parameter.type = RuleParameter::Type::Choice;
    parameter.defaultValue = "camel";
    parameter.choices = {"camel", "pascal", "upper"};
    parameter.doc = "A convention.";
    parameter.set = [](BaseRule& rule, const std::string& value) {
        // Only the exact lower-case words are recognised and everything else falls to 0, camel. A
        // value such as "Pascal" therefore has to be brought to the spelling in choices before it
        // gets here.
        static_cast<ZzRule&>(rule).convention = value == "pascal" ? 1 : value == "upper" ? 2 : 0;
    };
    // Gives back the value in force, which can differ from defaultValue: the warning about a
    // refused choice is expected to say "pascal is kept" although the default is camel.
    parameter.get = [](const BaseRule& rule) {
        const int32_t index = static_cast<const ZzRule&>(rule).convention;
        return std::string(index == 1 ? "pascal" : index == 2 ? "upper" : "camel");
    };
    return parameter;
}

RuleInfo zz(std::string name, std::vector<RuleParameter> parameters = {}, bool enabled = true) {
    RuleInfo info;
    // Must run before name is moved from on the next line. The category is the part in front of
    // the slash, "lint" for "lint/zz_empty"; a name without a slash would become its own category.
    info.category = name.substr(0, name.find('/'));
    info.name = std::move(name);
    info.parameters = std::move(parameters);
    info.enabledByDefault = enabled;
    // Every entry makes a ZzRule, which is what keeps the static_casts in the parameters and in
    // the fixture's rule() valid.
    info.make = [] { return std::make_unique<ZzRule>(); };
    return info;
}

const std::vector<RuleInfo>& testCatalogue() {
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays good across tests. The order matters: expected name lists and the rule lists inside
    // messages follow it. As the one entry that is off by default, style/zz_off turns up in most
    // of the expected lists of disabled rules.
    static const std::vector<RuleInfo> catalogue = {
        zz("lint/zz_empty"),
        zz("metrics/zz_line_length", {zzLimit("max_line_length", &ZzRule::limit, 80)}),
        zz("metrics/zz_function_count", {zzLimit("max_function_count", &ZzRule::limit, 20)}),
        zz("style/zz_alpha", {zzLimit("limit", &ZzRule::limit, 1)}),
        zz("style/zz_case", {zzCase()}),
        zz("style/zz_omega"),
        zz("style/zz_off", {}, false),
    };
    return catalogue;
}

// Keeps the order of the rules passed in, so expected lists are written in catalogue order and not
// in the order of the file's sections.
std::vector<std::string> disabledNames(const std::vector<BaseRule*>& rules) {
    std::vector<std::string> names;
    for (const BaseRule* rule : rules)
        if (rule->isDisabled()) names.push_back(rule->name);
    return names;
}

class RuleConfiguration : public ::testing::Test {
  protected:
    // The launch directory outlives a single test, so a value left by an earlier one is replaced
    // here.
    void SetUp() override {
        rules.initialiseService();
        // Nothing must come from the launch directory unless a test says so.
        ProcessPaths::setLaunchDirectory(emptyDir.root());
    }

    // Writes the rules file into `dir`, loads it with that root and configures every rule.
    void configureWith(const std::string& content) {
        // Writing the same name again replaces the earlier content, so a test can call this once
        // per case. The rule objects stay the same from call to call, and tests that compare a
        // limit put its start value back themselves.
        dir.file("knurl_rules.ini", content);
        service.findAndLoadConfiguration(dir.root());
        service.configureRules(rules.getAllRules());
    }

    ZzRule& rule(std::string_view name) {
        for (BaseRule* r : rules.getAllRules())
            if (r->name == name) return static_cast<ZzRule&>(*r);
        // A function that returns a value cannot use the ASSERT macros, so an unknown name is
        // recorded as a failure and the first rule is handed out to keep the reference valid.
        ADD_FAILURE() << name;
        return static_cast<ZzRule&>(*rules.getAllRules().front());
    }

    ScratchDir dir;
    ScratchDir emptyDir;
    // GoogleTest creates a new fixture object for each test, so changed limits and flags do not
    // leak from one test into the next.
    RuleService rules{testCatalogue()};
    RuleConfigurationService service;
};

TEST_F(RuleConfiguration, RulesComeInCatalogueOrderNamedByTheirEntry) {
    std::vector<std::string> names;
    for (const BaseRule* r : rules.getAllRules())
        names.push_back(r->name);
    EXPECT_EQ(names, (std::vector<std::string>{"lint/zz_empty", "metrics/zz_line_length",
                                               "metrics/zz_function_count", "style/zz_alpha",
                                               "style/zz_case", "style/zz_omega", "style/zz_off"}));
    EXPECT_EQ(&rules.getAllRules(), &rules.getAllRules());  // the list itself, not a copy
    // ZzRule sets neither name nor category and its limit starts at 0, so the values checked here
    // must have come from the catalogue entry.
    EXPECT_EQ(rule("metrics/zz_line_length").category, "metrics");
    EXPECT_EQ(rule("metrics/zz_line_length").limit, 80);  // the entry's default
    EXPECT_TRUE(rule("style/zz_off").isDisabled());
}

TEST_F(RuleConfiguration, NoRulesFileLeavesEveryRuleEnabledWithItsDefaults) {
    // With every rule switched off beforehand, the check also proves that configureRules switches
    // rules on; rules that were still enabled from their creation would hide that.
    for (BaseRule* r : rules.getAllRules())
        r->disable();
    service.configureRules(rules.getAllRules());  // before any load: each as its entry says
    EXPECT_EQ(disabledNames(rules.getAllRules()), std::vector<std::string>{"style/zz_off"});

    for (BaseRule* r : rules.getAllRules())
        r->disable();
    service.findAndLoadConfiguration(dir.root());  // no file there
    // A load that finds no file leaves an empty configuration, not a null one.
    ASSERT_NE(service.configuration(), nullptr);
    EXPECT_EQ(service.configuration()->getSections(), std::vector<std::string>{});
    service.configureRules(rules.getAllRules());
    EXPECT_EQ(disabledNames(rules.getAllRules()), std::vector<std::string>{"style/zz_off"});
    EXPECT_EQ(rule("metrics/zz_line_length").limit, 80);
}

TEST_F(RuleConfiguration, OnlyTheWordFalseSwitchesARuleOff) {
    struct Case {
        const char* value;
        bool disabled;
    };
    // The value is compared after the INI reader has worked on it: "false ; why" has lost its
    // comment and counts as false, while "\"false\"" keeps its quotes and is therefore another
    // word.
    const Case cases[] = {
        {"false", true}, {"False", true}, {"FALSE", true}, {"false ; why", true},
        {"no", false},   {"0", false},    {"off", false},  {"\"false\"", false},
        {"true", false}, {"", false},
    };
    // All cases use the same rule, so "no" right after "false ; why" also shows that a rule
    // switched off by one file comes back on with the next.
    for (const auto& c : cases) {
        configureWith(std::string("[style/zz_alpha]\nenabled = ") + c.value + "\n");
        EXPECT_EQ(rule("style/zz_alpha").isDisabled(), c.disabled) << "enabled = " << c.value;
    }
}

TEST_F(RuleConfiguration, SectionsMatchTypesLooselyButParametersExactly) {
    struct Case {
        const char* section;
        bool disabled;
        int32_t limit;  // the parameter in the same section is read only under the exact name
    };
    // The switch is found when section and rule name agree apart from case and underscores, but
    // parameters need the exact section name. So "metrics/zzlinelength" turns the rule off and its
    // max_line_length = 90 is left unread, with the limit still at 80.
    const Case cases[] = {
        {"metrics/zz_line_length", true, 90},
        {"Metrics/Zz_Line_Length", true, 80},
        {"metrics/zzlinelength", true, 80},
        {"METRICS/ZZLINELENGTH", true, 80},
    };
    for (const auto& c : cases) {
        configureWith(std::string("[") + c.section + "]\nenabled = false\nmax_line_length = 90\n");
        auto& r = rule("metrics/zz_line_length");
        EXPECT_EQ(r.isDisabled(), c.disabled) << c.section;
        EXPECT_EQ(r.limit, c.limit) << c.section;
        // Puts the default back, so that the 90 read in the first case cannot show up in the next
        // one, which expects 80.
        r.limit = 80;
    }
}

TEST_F(RuleConfiguration, KeyEnabledIsMatchedInLowerCaseOnly) {
    // Neither spelling is taken as the switch. They count as parameter names instead, and
    // EntriesThatNoRuleUsesAreWarnedAbout expects a warning for "Enabled".
    configureWith("[style/zz_alpha]\nEnabled = false\nENABLED = false\n");
    EXPECT_FALSE(rule("style/zz_alpha").isDisabled());
}

TEST_F(RuleConfiguration, EachCallReappliesTheFile) {
    configureWith("[style/zz_alpha]\nenabled = false\n[lint/zz_empty]\nenabled = false\n");
    EXPECT_EQ(disabledNames(rules.getAllRules()),
              (std::vector<std::string>{"lint/zz_empty", "style/zz_alpha", "style/zz_off"}));
    // The second file does not mention style/zz_alpha, yet the rule is on again: each file starts
    // from the defaults of the catalogue, not from the result of the last one. A rule that is off
    // by default can be switched on this way too.
    configureWith("[lint/zz_empty]\nenabled = true\n[style/zz_off]\nenabled = true\n");
    EXPECT_EQ(disabledNames(rules.getAllRules()), std::vector<std::string>{});
}

TEST_F(RuleConfiguration, ParametersAreFoundByKeyWithoutUnderscoresIgnoringCase) {
    struct Case {
        const char* lines;
        int32_t maxLineLength;
    };
    // Numbers may be hexadecimal or binary: $40 is 4 * 16 = 64 and %101 is 4 + 1 = 5. Reading
    // stops at the first character that does not fit, so "12abc" gives 12 and "abc" gives 0. A
    // leading underscore keeps a key from matching, though underscores further in do not count. In
    // the last case, byte order puts capitals before "_" and "_" before small letters, so the
    // values are applied as 1, 2, 3 and the 3 stays.
    const Case cases[] = {
        {"max_line_length = 100", 100},
        {"MAX_LINE_LENGTH = 101", 101},
        {"maxLineLength = 102", 102},
        {"max_line_length = $40", 64},
        {"max_line_length = %101", 5},
        {"max_line_length = 12abc", 12},
        {"max_line_length = abc", 0},
        {"max_line_length =", 0},
        {"max_line_length", 0},
        {"_max_line_length = 7", 80},
        {"max_line_len = 7", 80},  // names no field
        // All three reach the same field; the last in byte order wins.
        {"max_line_length = 3\nmaxLineLength = 2\nMAX_LINE_LENGTH = 1", 3},
    };
    for (const auto& c : cases) {
        rule("metrics/zz_line_length").limit = 80;
        configureWith(std::string("[metrics/zz_line_length]\n") + c.lines + "\n");
        EXPECT_EQ(rule("metrics/zz_line_length").limit, c.maxLineLength) << c.lines;
        // A section that only sets parameters leaves the switch alone.
        EXPECT_FALSE(rule("metrics/zz_line_length").isDisabled()) << c.lines;
    }
}

TEST_F(RuleConfiguration, ALimitThatIsNegativeOrDoesNotFitIsWarnedAboutAndTheDefaultKept) {
    struct Case {
        const char* value;
        int32_t maxLineLength;
        bool warned;
    };
    // Both ends of the range are covered: 0 and 2147483647 pass, while -1 and 2147483648 do not.
    // $FFFFFFFF is 4294967295 and so too large, and the value of twenty nines does not even fit
    // into 64 bits, so it must not slip through as a wrapped number. "-0" is simply 0.
    const Case cases[] = {
        {"-2147483648", 80, true}, {"2147483648", 80, true},  // would wrap to -2147483648
        {"-1", 80, true},          {"99999999999999999999", 80, true},
        {"$FFFFFFFF", 80, true},   {"2147483647", 2147483647, false},
        {"0", 0, false},           {"-0", 0, false},
        {"100", 100, false},
    };
    std::vector<std::string> warnings;
    // The sink writes into the local vector through a reference, so the previous sink has to be
    // back in place before this function returns.
    const WarningSink previous =
        SetWarningSink([&warnings](std::string_view line) { warnings.emplace_back(line); });
    for (const auto& c : cases) {
        warnings.clear();
        rule("metrics/zz_line_length").limit = 80;
        configureWith(std::string("[metrics/zz_line_length]\nmax_line_length = ") + c.value + "\n");
        EXPECT_EQ(rule("metrics/zz_line_length").limit, c.maxLineLength) << c.value;
        if (!c.warned) {
            EXPECT_EQ(warnings, std::vector<std::string>{}) << c.value;
            continue;
        }
        // Comparing the whole vector also proves that there is exactly one warning. It quotes the
        // value as written in the file, not the number read from it.
        EXPECT_EQ(warnings,
                  std::vector<std::string>{
                      "Warning: " + dir.root() +
                      "/knurl_rules.ini: [metrics/zz_line_length] max_line_length = " + c.value +
                      ": a limit is a whole number from 0 to 2147483647; the default "
                      "80 is kept"});
    }
    SetWarningSink(previous);
}

// Switching off a rule that does not exist is an error of the rules file: it names the file, the
// section as written and the rules there are.
TEST_F(RuleConfiguration, SwitchingOffARuleThatDoesNotExistIsAnErrorOfTheFile) {
    // Joins the names in catalogue order, the form in which the message lists them.
    std::string known;
    for (const BaseRule* rule : rules.getAllRules())
        known += (known.empty() ? "" : ", ") + rule->name;
    for (const char* section : {"style/no_such", "Style/No_Such", "no_slash"}) {
        // Loading stays outside the try block because the error belongs to configureRules: the
        // file is read without complaint, and the unknown name is noticed when it is matched
        // against the rules. The message keeps the section's own spelling, as in "Style/No_Such".
        dir.file("knurl_rules.ini", std::string("[") + section + "]\nenabled = FALSE\n");
        service.findAndLoadConfiguration(dir.root());
        try {
            service.configureRules(rules.getAllRules());
            ADD_FAILURE() << "no error for " << section;
        } catch (const RulesFileException& e) {
            EXPECT_EQ(e.toString(), dir.path("knurl_rules.ini") + ": [" + section +
                                        "] switches off a rule that does not exist; the rules "
                                        "are: " +
                                        known);
        }
    }
}

TEST_F(RuleConfiguration, UnknownSectionsThatStayOnAndIgnoredFilesCauseNothing) {
    // The same unknown section with "enabled = false" would throw. The ignored_files section is
    // exempt from that, in any case, even when it holds "enabled = false".
    EXPECT_NO_THROW(
        configureWith("[style/no_such]\nmax = 3\nenabled = true\n"
                      "[ignored_files]\nenabled = false\nfoo.bmx = 1\n"
                      "[IGNORED_FILES]\nenabled = false\n"));
    EXPECT_EQ(disabledNames(rules.getAllRules()), std::vector<std::string>{"style/zz_off"});
}

TEST_F(RuleConfiguration, AChoiceIsReadInAnyCaseAndExcludePatternsAreListed) {
    configureWith("[style/zz_case]\ncase = Pascal\n[FILES]\nexclude = old/*,  tests/** ,,x\n");
    EXPECT_EQ(rule("style/zz_case").convention, 1);
    EXPECT_EQ(service.excludePatterns(), (std::vector<std::string>{"old/*", "tests/**", "x"}));

    std::vector<std::string> warnings;
    const WarningSink previous =
        SetWarningSink([&warnings](std::string_view line) { warnings.emplace_back(line); });
    // The refused value leaves the choice from the first file in place, so loading another file
    // does not by itself return it to camel.
    configureWith("[style/zz_case]\ncase = Fancy\n");
    SetWarningSink(previous);
    EXPECT_EQ(rule("style/zz_case").convention, 1);  // kept
    EXPECT_EQ(warnings, std::vector<std::string>{"Warning: " + dir.path("knurl_rules.ini") +
                                                 ": [style/zz_case] case = Fancy: the value is "
                                                 "camel, pascal or upper; pascal is kept"});
}

TEST_F(RuleConfiguration, WithoutARootTheRulesFileComesFromTheLaunchDirectory) {
    dir.file("knurl_rules.ini", "[style/zz_omega]\nenabled = false\n");
    ProcessPaths::setLaunchDirectory(dir.root());
    // An empty root stands for the launch directory.
    service.findAndLoadConfiguration("");
    service.configureRules(rules.getAllRules());
    EXPECT_EQ(disabledNames(rules.getAllRules()),
              (std::vector<std::string>{"style/zz_omega", "style/zz_off"}));

    ProcessPaths::setLaunchDirectory(dir.root() + "/");  // a directory written with its "/"
    // The same file must be found when the directory already ends in a slash.
    service.findAndLoadConfiguration("");
    EXPECT_EQ(service.configuration()->getSections(), std::vector<std::string>{"style/zz_omega"});

    // A given root wins over the launch directory, and each load starts afresh.
    service.findAndLoadConfiguration(emptyDir.root());
    EXPECT_EQ(service.configuration()->getSections(), std::vector<std::string>{});
}

TEST_F(RuleConfiguration, RulesFileIsReadAsIniWhateverItHolds) {
    // The line comes before any section header, so the INI reader drops it and the result is an
    // empty configuration, not an error.
    dir.file("knurl_rules.ini", "not ini at all\n");
    service.findAndLoadConfiguration(dir.root());
    EXPECT_EQ(service.configuration()->getSections(), std::vector<std::string>{});
}

TEST_F(RuleConfiguration, TheNearestRulesFileUpwardsWins) {
    dir.file("knurl_rules.ini", "[style/zz_alpha]\nenabled = false\n");
    // The search starts in a/b, goes on to a and then to the scratch directory, where the file is.
    const std::string deep = dir.dir("a/b");
    service.findAndLoadConfiguration(deep);
    service.configureRules(rules.getAllRules());
    EXPECT_EQ(service.rulesFilePath(), dir.path("knurl_rules.ini"));
    EXPECT_EQ(disabledNames(rules.getAllRules()),
              (std::vector<std::string>{"style/zz_alpha", "style/zz_off"}));

    // The nearer file replaces the farther one instead of adding to it: style/zz_alpha, switched
    // off by the outer file, is on again.
    dir.file("a/knurl_rules.ini", "[lint/zz_empty]\nenabled = false\n");
    service.findAndLoadConfiguration(deep + "/");
    service.configureRules(rules.getAllRules());
    EXPECT_EQ(service.rulesFilePath(), dir.path("a/knurl_rules.ini"));
    EXPECT_EQ(disabledNames(rules.getAllRules()),
              (std::vector<std::string>{"lint/zz_empty", "style/zz_off"}));

    // A directory of that name is no rules file; the search goes on above it.
    dir.dir("a/b/knurl_rules.ini");
    service.findAndLoadConfiguration(deep);
    EXPECT_EQ(service.rulesFilePath(), dir.path("a/knurl_rules.ini"));
}

TEST_F(RuleConfiguration, ARulesFileNamedByTheUserIsReadOrIsAnError) {
    dir.file("custom.ini", "[style/zz_omega]\nenabled = false\n");
    // Here the file may have any name and no search takes place, so a path that cannot be read is
    // an error, unlike a search that finds nothing.
    service.loadRulesFile(dir.path("custom.ini"));
    service.configureRules(rules.getAllRules());
    EXPECT_EQ(service.rulesFilePath(), dir.path("custom.ini"));
    EXPECT_EQ(disabledNames(rules.getAllRules()),
              (std::vector<std::string>{"style/zz_omega", "style/zz_off"}));

    struct Case {
        std::string path;
        std::string error;
    };
    const Case cases[] = {
        {dir.path("missing.ini"), "Cannot read the rules file \"" + dir.path("missing.ini") +
                                      "\": No such file or directory"},
        {dir.dir("folder.ini"),
         "Cannot read the rules file \"" + dir.path("folder.ini") + "\": it is a directory"},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // This device exists only on POSIX systems. It opens like a file but never reaches an end, so
    // it has to be refused before its content is read.
    if (test_os::POSIX_FILE_SYSTEM)
        all.push_back(
            {"/dev/zero", "Cannot read the rules file \"/dev/zero\": Not a regular file"});
    for (const Case& c : all) {
        try {
            service.loadRulesFile(c.path);
            ADD_FAILURE() << c.path << " was read";
        } catch (const RulesFileException& e) {
            EXPECT_EQ(e.toString(), c.error);
        }
    }
}

TEST_F(RuleConfiguration, EntriesThatNoRuleUsesAreWarnedAbout) {
    struct Case {
        const char* content;
        std::string warning;  // after "Warning: <file>: "; "" for none
    };
    // A warning does not always mean that the entry is ignored: "12abc" is reported and still read
    // as 12, whereas "enabled = no" has no effect. The last case gathers entries that must stay
    // silent, among them a switch and a choice in unusual case, the hexadecimal number $1F, and
    // the sections ignored_files and files, which name no rule.
    const Case cases[] = {
        {"[style/zz_nope]\nx = 1\n",
         "[style/zz_nope] names no rule; the rules are: lint/zz_empty, metrics/zz_line_length, "
         "metrics/zz_function_count, style/zz_alpha, style/zz_case, style/zz_omega, style/zz_off"},
        {"[metrics/zz_line_length]\nmax_lenght = 3\n",
         "[metrics/zz_line_length] max_lenght = 3: names no parameter of metrics/zz_line_length; "
         "its parameters: max_line_length"},
        {"[metrics/zz_line_length]\n_hidden = 1\n",
         "[metrics/zz_line_length] _hidden = 1: names no parameter of metrics/zz_line_length; "
         "its parameters: max_line_length"},
        {"[metrics/zz_line_length]\nEnabled = false\n",
         "[metrics/zz_line_length] Enabled = false: names no parameter of "
         "metrics/zz_line_length; its parameters: max_line_length"},
        {"[style/zz_omega]\nlimit = 1\n",
         "[style/zz_omega] limit = 1: names no parameter of style/zz_omega, which has none"},
        {"[lint/zz_empty]\nenabled = no\n",
         "[lint/zz_empty] enabled = no: enabled is true or false; the rule stays enabled"},
        {"[metrics/zz_line_length]\nmax_line_length = abc\n",
         "[metrics/zz_line_length] max_line_length = abc: not a whole number; it is read as 0"},
        {"[metrics/zz_line_length]\nmax_line_length = 12abc\n",
         "[metrics/zz_line_length] max_line_length = 12abc: not a whole number; it is read as 12"},
        {"[Metrics/Zz_Line_Length]\nenabled = true\nmax_line_length = 9\n",
         "[Metrics/Zz_Line_Length] max_line_length = 9: parameters are read only from the "
         "section [metrics/zz_line_length]"},
        {"[lint/zz_empty]\nenabled = False\n[metrics/zz_function_count]\nmax_function_count = "
         "$1F\n[style/zz_case]\ncase = PASCAL\n[ignored_files]\nsrc/old.bmx = 1\n"
         "[files]\nexclude = old/*\n",
         ""},
    };
    std::vector<std::string> warnings;
    const WarningSink previous =
        SetWarningSink([&warnings](std::string_view line) { warnings.emplace_back(line); });
    for (const Case& c : cases) {
        warnings.clear();
        configureWith(c.content);
        service.configureRules(rules.getAllRules());  // once per file loaded, not per call
        // An empty text in the table means that no line at all may arrive, not a line with an
        // empty message.
        const std::vector<std::string> expected =
            c.warning.empty() ? std::vector<std::string>{}
                              : std::vector<std::string>{"Warning: " + dir.path("knurl_rules.ini") +
                                                         ": " + c.warning};
        EXPECT_EQ(warnings, expected) << c.content;
    }
    SetWarningSink(previous);
}

}  // namespace
