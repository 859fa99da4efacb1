#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "config/rule_configuration_service.h"
#include "config/rule_service.h"
#include "config_test_support.h"
#include "core/errors.h"
#include "core/process_paths.h"
#include "core/warnings.h"

namespace {

// Test rules named like the real ones but with a "Zz" in front of the name so that they can
// never clash. Registration order (and so discovery order) is fixed in registerTestRules.
struct Lint_ZzEmptyRule : BaseRule {};

struct Metrics_ZzLineLengthRule : BaseRule {
    int32_t maxLineLength = 80;
    int32_t _hidden = 5;
    std::string label = "default";
    uint8_t small = 1;
};

// Like the real common base of the two member-count rules: never instantiated.
struct Metrics_ZzMemberCountRule : BaseRule {
    int32_t maxMemberCount = 10;
};
struct Metrics_ZzFunctionCountRule : Metrics_ZzMemberCountRule {
    int32_t maxFunctionCount = 20;
};
struct Metrics_ZzMethodsCountRule : Metrics_ZzMemberCountRule {};

struct Style_ZzAlphaRule : BaseRule {
    int32_t limit = 1;
};
struct Style_ZzOmegaRule : BaseRule {};
// Registered after Style_ZzOmegaRule but found right after its base.
struct Style_ZzAlphaPlusRule : Style_ZzAlphaRule {};

void registerTestRules() {
    static bool done = false;
    if (done) return;
    done = true;
    registerConfigTestBaseTypes();
    TypeRegistry& r = TypeRegistry::instance();
    r.add<Lint_ZzEmptyRule, BaseRule>("Lint_ZzEmptyRule");
    r.add<Metrics_ZzLineLengthRule, BaseRule>("Metrics_ZzLineLengthRule")
        .field("maxLineLength", &Metrics_ZzLineLengthRule::maxLineLength)
        .field("_hidden", &Metrics_ZzLineLengthRule::_hidden)
        .field("label", &Metrics_ZzLineLengthRule::label)
        .field("small", &Metrics_ZzLineLengthRule::small);
    r.add<Metrics_ZzMemberCountRule, BaseRule>("Metrics_ZzMemberCountRule", "ignore_type=1")
        .field("maxMemberCount", &Metrics_ZzMemberCountRule::maxMemberCount);
    r.add<Metrics_ZzFunctionCountRule, Metrics_ZzMemberCountRule>("Metrics_ZzFunctionCountRule")
        .field("maxFunctionCount", &Metrics_ZzFunctionCountRule::maxFunctionCount);
    r.add<Metrics_ZzMethodsCountRule, Metrics_ZzMemberCountRule>("Metrics_ZzMethodsCountRule");
    r.add<Style_ZzAlphaRule, BaseRule>("Style_ZzAlphaRule")
        .field("limit", &Style_ZzAlphaRule::limit);
    r.add<Style_ZzOmegaRule, BaseRule>("Style_ZzOmegaRule");
    r.add<Style_ZzAlphaPlusRule, Style_ZzAlphaRule>("Style_ZzAlphaPlusRule");
}

template <class R>
R* find(const std::vector<BaseRule*>& rules) {
    for (BaseRule* rule : rules)
        if (auto* r = dynamic_cast<R*>(rule)) return r;
    return nullptr;
}

std::vector<std::string> namesOf(const std::vector<BaseRule*>& rules) {
    std::vector<std::string> names;
    for (const BaseRule* rule : rules)
        names.push_back(TTypeId::ForObject(*rule)->Name());
    return names;
}

std::vector<std::string> disabledNames(const std::vector<BaseRule*>& rules) {
    std::vector<std::string> names;
    for (const BaseRule* rule : rules)
        if (rule->isDisabled()) names.push_back(rule->name);
    return names;
}

class RuleConfiguration : public ::testing::Test {
  protected:
    void SetUp() override {
        registerTestRules();
        rules.initialiseService();
        // Nothing must come from the launch directory unless a test says so.
        ProcessPaths::setLaunchDirectory(emptyDir.root());
    }

    // Writes the rules file into `dir`, loads it with that root and configures every rule.
    void configureWith(const std::string& content) {
        dir.file("knurl_rules.ini", content);
        service.findAndLoadConfiguration(dir.root());
        service.configureRules(rules.getAllRules());
    }

    template <class R>
    R& rule() {
        R* r = find<R>(rules.getAllRules());
        EXPECT_NE(r, nullptr);
        return *r;
    }

    ScratchDir dir;
    ScratchDir emptyDir;
    RuleService rules;
    RuleConfigurationService service;
};

TEST_F(RuleConfiguration, DiscoveryIsDepthFirstInRegistrationOrderAndSkipsIgnoredTypes) {
    const std::vector<std::string> expected = {
        "Lint_ZzEmptyRule",           "Metrics_ZzLineLengthRule", "Metrics_ZzFunctionCountRule",
        "Metrics_ZzMethodsCountRule", "Style_ZzAlphaRule",        "Style_ZzAlphaPlusRule",
        "Style_ZzOmegaRule",
    };
    EXPECT_EQ(namesOf(rules.getAllRules()), expected);
    EXPECT_EQ(&rules.getAllRules(), &rules.getAllRules());  // the list itself, not a copy
}

TEST_F(RuleConfiguration, RulesCarryTheirSectionNameAndCategory) {
    EXPECT_EQ(rule<Metrics_ZzLineLengthRule>().name, "metrics/zz_line_length");
    EXPECT_EQ(rule<Metrics_ZzLineLengthRule>().category, "metrics");
    EXPECT_EQ(rule<Style_ZzAlphaPlusRule>().name, "style/zz_alpha_plus");
    EXPECT_EQ(rule<Lint_ZzEmptyRule>().category, "lint");
}

TEST_F(RuleConfiguration, NoRulesFileLeavesEveryRuleEnabledWithItsDefaults) {
    for (BaseRule* r : rules.getAllRules())
        r->disable();
    service.configureRules(rules.getAllRules());  // before any load: nothing is switched off
    EXPECT_EQ(disabledNames(rules.getAllRules()), std::vector<std::string>{});

    for (BaseRule* r : rules.getAllRules())
        r->disable();
    service.findAndLoadConfiguration(dir.root());  // no file there
    ASSERT_NE(service.configuration(), nullptr);
    EXPECT_EQ(service.configuration()->getSections(), std::vector<std::string>{});
    service.configureRules(rules.getAllRules());
    EXPECT_EQ(disabledNames(rules.getAllRules()), std::vector<std::string>{});
    EXPECT_EQ(rule<Metrics_ZzLineLengthRule>().maxLineLength, 80);
}

TEST_F(RuleConfiguration, OnlyTheWordFalseSwitchesARuleOff) {
    struct Case {
        const char* value;
        bool disabled;
    };
    const Case cases[] = {
        {"false", true}, {"False", true}, {"FALSE", true}, {"false ; why", true},
        {"no", false},   {"0", false},    {"off", false},  {"\"false\"", false},
        {"true", false}, {"", false},
    };
    for (const auto& c : cases) {
        configureWith(std::string("[style/zz_alpha]\nenabled = ") + c.value + "\n");
        EXPECT_EQ(rule<Style_ZzAlphaRule>().isDisabled(), c.disabled) << "enabled = " << c.value;
    }
}

TEST_F(RuleConfiguration, SectionsMatchTypesLooselyButParametersExactly) {
    struct Case {
        const char* section;
        bool disabled;
        int32_t limit;  // the parameter in the same section is read only under the exact name
    };
    const Case cases[] = {
        {"metrics/zz_line_length", true, 90},
        {"Metrics/Zz_Line_Length", true, 80},
        {"metrics/zzlinelength", true, 80},
        {"METRICS/ZZLINELENGTH", true, 80},
    };
    for (const auto& c : cases) {
        configureWith(std::string("[") + c.section + "]\nenabled = false\nmax_line_length = 90\n");
        auto& r = rule<Metrics_ZzLineLengthRule>();
        EXPECT_EQ(r.isDisabled(), c.disabled) << c.section;
        EXPECT_EQ(r.maxLineLength, c.limit) << c.section;
        r.maxLineLength = 80;
    }
}

TEST_F(RuleConfiguration, KeyEnabledIsMatchedInLowerCaseOnly) {
    configureWith("[style/zz_alpha]\nEnabled = false\nENABLED = false\n");
    EXPECT_FALSE(rule<Style_ZzAlphaRule>().isDisabled());
}

TEST_F(RuleConfiguration, DisablingABaseTypeDisablesOnlyThatType) {
    configureWith("[style/zz_alpha]\nenabled = false\n");
    EXPECT_TRUE(rule<Style_ZzAlphaRule>().isDisabled());
    EXPECT_FALSE(rule<Style_ZzAlphaPlusRule>().isDisabled());
}

TEST_F(RuleConfiguration, EachCallReappliesTheFile) {
    configureWith("[style/zz_alpha]\nenabled = false\n[lint/zz_empty]\nenabled = false\n");
    EXPECT_EQ(disabledNames(rules.getAllRules()),
              (std::vector<std::string>{"lint/zz_empty", "style/zz_alpha"}));
    configureWith("[lint/zz_empty]\nenabled = true\n");
    EXPECT_EQ(disabledNames(rules.getAllRules()), std::vector<std::string>{});
}

TEST_F(RuleConfiguration, ParametersAreFoundByKeyWithoutUnderscoresIgnoringCase) {
    struct Case {
        const char* lines;
        int32_t maxLineLength;
    };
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
        rule<Metrics_ZzLineLengthRule>().maxLineLength = 80;
        configureWith(std::string("[metrics/zz_line_length]\n") + c.lines + "\n");
        EXPECT_EQ(rule<Metrics_ZzLineLengthRule>().maxLineLength, c.maxLineLength) << c.lines;
        EXPECT_FALSE(rule<Metrics_ZzLineLengthRule>().isDisabled()) << c.lines;
    }
}

TEST_F(RuleConfiguration, ALimitThatIsNegativeOrDoesNotFitIsWarnedAboutAndTheDefaultKept) {
    struct Case {
        const char* value;
        int32_t maxLineLength;
        bool warned;
    };
    const Case cases[] = {
        {"-2147483648", 80, true}, {"2147483648", 80, true},  // would wrap to -2147483648
        {"-1", 80, true},          {"99999999999999999999", 80, true},
        {"$FFFFFFFF", 80, true},   {"2147483647", 2147483647, false},
        {"0", 0, false},           {"-0", 0, false},
        {"100", 100, false},
    };
    std::vector<std::string> warnings;
    const WarningSink previous =
        SetWarningSink([&warnings](std::string_view line) { warnings.emplace_back(line); });
    for (const auto& c : cases) {
        warnings.clear();
        rule<Metrics_ZzLineLengthRule>().maxLineLength = 80;
        configureWith(std::string("[metrics/zz_line_length]\nmax_line_length = ") + c.value + "\n");
        EXPECT_EQ(rule<Metrics_ZzLineLengthRule>().maxLineLength, c.maxLineLength) << c.value;
        if (!c.warned) {
            EXPECT_EQ(warnings, std::vector<std::string>{}) << c.value;
            continue;
        }
        EXPECT_EQ(warnings,
                  std::vector<std::string>{
                      "Warning: " + dir.root() +
                      "/knurl_rules.ini: [metrics/zz_line_length] max_line_length = " + c.value +
                      ": a limit is a whole number from 0 to 2147483647; the default "
                      "80 is kept"});
    }
    SetWarningSink(previous);
}

TEST_F(RuleConfiguration, ParametersKeepTheFieldsTypeAndNeverReachUnderscoreFields) {
    configureWith(
        "[metrics/zz_line_length]\nlabel = \"quoted; text\"\nsmall = 300\nhidden = 9\n"
        "_hidden = 9\nname = x\nis_enabled = 0\n");
    auto& r = rule<Metrics_ZzLineLengthRule>();
    EXPECT_EQ(r.label, "\"quoted; text\"");
    EXPECT_EQ(r.small, 44);  // 300 kept to a byte
    EXPECT_EQ(r._hidden, 5);
    EXPECT_EQ(r.name, "metrics/zz_line_length");
    EXPECT_FALSE(r.isDisabled());
}

TEST_F(RuleConfiguration, AnIgnoredBaseTypesSectionHasNoEffect) {
    configureWith(
        "[metrics/zz_member_count]\nenabled = false\nmax_member_count = 3\n"
        "[metrics/zz_function_count]\nmax_member_count = 7\nmax_function_count = 8\n");
    auto& functions = rule<Metrics_ZzFunctionCountRule>();
    auto& methods = rule<Metrics_ZzMethodsCountRule>();
    EXPECT_FALSE(functions.isDisabled());
    EXPECT_FALSE(methods.isDisabled());
    EXPECT_EQ(functions.maxMemberCount, 7);  // the base type's field, set under the derived name
    EXPECT_EQ(functions.maxFunctionCount, 8);
    EXPECT_EQ(methods.maxMemberCount, 10);
}

// Switching off a rule that does not exist is an error of the rules file: it names the file, the
// section as written and the rules there are.
TEST_F(RuleConfiguration, SwitchingOffARuleThatDoesNotExistIsAnErrorOfTheFile) {
    std::string known;
    for (const BaseRule* rule : rules.getAllRules())
        known += (known.empty() ? "" : ", ") + rule->name;
    for (const char* section : {"style/no_such", "Style/No_Such", "no_slash"}) {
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
    EXPECT_NO_THROW(
        configureWith("[style/no_such]\nmax = 3\nenabled = true\n"
                      "[ignored_files]\nenabled = false\nfoo.bmx = 1\n"
                      "[IGNORED_FILES]\nenabled = false\n"));
    EXPECT_EQ(disabledNames(rules.getAllRules()), std::vector<std::string>{});
    EXPECT_EQ(service.getDisabledRules(), std::vector<const TTypeId*>{});
}

TEST_F(RuleConfiguration, WithoutARootTheRulesFileComesFromTheLaunchDirectory) {
    dir.file("knurl_rules.ini", "[style/zz_omega]\nenabled = false\n");
    ProcessPaths::setLaunchDirectory(dir.root());
    service.findAndLoadConfiguration("");
    service.configureRules(rules.getAllRules());
    EXPECT_EQ(disabledNames(rules.getAllRules()), std::vector<std::string>{"style/zz_omega"});

    ProcessPaths::setLaunchDirectory(dir.root() + "/");  // a directory written with its "/"
    service.findAndLoadConfiguration("");
    EXPECT_EQ(service.configuration()->getSections(), std::vector<std::string>{"style/zz_omega"});

    // A given root wins over the launch directory, and each load starts afresh.
    service.findAndLoadConfiguration(emptyDir.root());
    EXPECT_EQ(service.configuration()->getSections(), std::vector<std::string>{});
}

TEST_F(RuleConfiguration, RulesFileIsReadAsIniWhateverItHolds) {
    dir.file("knurl_rules.ini", "not ini at all\n");
    service.findAndLoadConfiguration(dir.root());
    EXPECT_EQ(service.configuration()->getSections(), std::vector<std::string>{});
}

TEST_F(RuleConfiguration, TheNearestRulesFileUpwardsWins) {
    dir.file("knurl_rules.ini", "[style/zz_alpha]\nenabled = false\n");
    const std::string deep = dir.dir("a/b");
    service.findAndLoadConfiguration(deep);
    service.configureRules(rules.getAllRules());
    EXPECT_EQ(service.rulesFilePath(), dir.path("knurl_rules.ini"));
    EXPECT_EQ(disabledNames(rules.getAllRules()), std::vector<std::string>{"style/zz_alpha"});

    dir.file("a/knurl_rules.ini", "[lint/zz_empty]\nenabled = false\n");
    service.findAndLoadConfiguration(deep + "/");
    service.configureRules(rules.getAllRules());
    EXPECT_EQ(service.rulesFilePath(), dir.path("a/knurl_rules.ini"));
    EXPECT_EQ(disabledNames(rules.getAllRules()), std::vector<std::string>{"lint/zz_empty"});

    // A directory of that name is no rules file; the search goes on above it.
    dir.dir("a/b/knurl_rules.ini");
    service.findAndLoadConfiguration(deep);
    EXPECT_EQ(service.rulesFilePath(), dir.path("a/knurl_rules.ini"));
}

TEST_F(RuleConfiguration, ARulesFileNamedByTheUserIsReadOrIsAnError) {
    dir.file("custom.ini", "[style/zz_omega]\nenabled = false\n");
    service.loadRulesFile(dir.path("custom.ini"));
    service.configureRules(rules.getAllRules());
    EXPECT_EQ(service.rulesFilePath(), dir.path("custom.ini"));
    EXPECT_EQ(disabledNames(rules.getAllRules()), std::vector<std::string>{"style/zz_omega"});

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
    for (const Case& c : cases) {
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
    const Case cases[] = {
        {"[style/zz_nope]\nx = 1\n",
         "[style/zz_nope] names no rule; the rules are: lint/zz_empty, metrics/zz_line_length, "
         "metrics/zz_function_count, metrics/zz_methods_count, style/zz_alpha, "
         "style/zz_alpha_plus, style/zz_omega"},
        {"[metrics/zz_member_count]\nmax_member_count = 3\n",
         "[metrics/zz_member_count] names no rule; the rules are: lint/zz_empty, "
         "metrics/zz_line_length, metrics/zz_function_count, metrics/zz_methods_count, "
         "style/zz_alpha, style/zz_alpha_plus, style/zz_omega"},
        {"[metrics/zz_line_length]\nmax_lenght = 3\n",
         "[metrics/zz_line_length] max_lenght = 3: names no parameter of metrics/zz_line_length; "
         "its parameters: label, max_line_length, small"},
        {"[metrics/zz_line_length]\n_hidden = 1\n",
         "[metrics/zz_line_length] _hidden = 1: names no parameter of metrics/zz_line_length; "
         "its parameters: label, max_line_length, small"},
        {"[metrics/zz_line_length]\nEnabled = false\n",
         "[metrics/zz_line_length] Enabled = false: names no parameter of "
         "metrics/zz_line_length; its parameters: label, max_line_length, small"},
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
         "$1F\nmax_member_count = 2\n[ignored_files]\nsrc/old.bmx = 1\n",
         ""},
    };
    std::vector<std::string> warnings;
    const WarningSink previous =
        SetWarningSink([&warnings](std::string_view line) { warnings.emplace_back(line); });
    for (const Case& c : cases) {
        warnings.clear();
        configureWith(c.content);
        service.configureRules(rules.getAllRules());  // once per file loaded, not per call
        const std::vector<std::string> expected =
            c.warning.empty() ? std::vector<std::string>{}
                              : std::vector<std::string>{"Warning: " + dir.path("knurl_rules.ini") +
                                                         ": " + c.warning};
        EXPECT_EQ(warnings, expected) << c.content;
    }
    SetWarningSink(previous);
}

TEST(RuleNames, ParametersAreTheRulesOwnReachableFields) {
    registerTestRules();
    auto keys = [](const TTypeId* type) {
        std::vector<std::string> names;
        for (const TField* field : RuleConfigurationService::ruleParameters(*type))
            names.push_back(RuleConfigurationService::parameterKey(*field));
        return names;
    };
    EXPECT_EQ(keys(TTypeId::Of<Metrics_ZzLineLengthRule>()),
              (std::vector<std::string>{"label", "max_line_length", "small"}));
    // The shared base's fields are set by the rule itself from its own limit.
    EXPECT_EQ(keys(TTypeId::Of<Metrics_ZzFunctionCountRule>()),
              std::vector<std::string>{"max_function_count"});
    EXPECT_EQ(keys(TTypeId::Of<Style_ZzAlphaPlusRule>()), std::vector<std::string>{"limit"});
    EXPECT_EQ(keys(TTypeId::Of<Style_ZzOmegaRule>()), std::vector<std::string>{});
}

TEST(RuleNames, TypeNamesBecomeSectionNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"Lint_EmptyElseRule", "lint/empty_else"},
        {"Lint_HandleExceptionsRule", "lint/handle_exceptions"},
        {"Metrics_LineLengthRule", "metrics/line_length"},
        {"Metrics_MethodLengthRule", "metrics/method_length"},
        {"Metrics_TrailingWhitespaceRule", "metrics/trailing_whitespace"},
        {"Metrics_TypeFunctionCountRule", "metrics/type_function_count"},
        {"Metrics_TypeMethodsCountRule", "metrics/type_methods_count"},
        {"Metrics_TypeMemberCountRule", "metrics/type_member_count"},
        {"Style_StringExceptionsRule", "style/string_exceptions"},
        {"Style_TypeNamePrefixRule", "style/type_name_prefix"},
        {"Style_FieldNamePrefixRule", "style/field_name_prefix"},
        {"Style_PrivateFieldNameCasePrefixRule", "style/private_field_name_case_prefix"},
        {"Style_SpaceAfterCommaRule", "style/space_after_comma"},
        {"Style_SpaceAroundOperatorRule", "style/space_around_operator"},
        {"Style_TypeMethodNameCaseRule", "style/type_method_name_case"},
        {"Style_UppercaseConstantsRule", "style/uppercase_constants"},
        {"Style_Line2Rule", "style/line_2"},
        {"Style_Odd", "style/odd"},             // no "Rule" suffix to drop
        {"NoUnderscoreRule", "nounderscore/"},  // outside the naming form: no name part
        {"A_B_CRule", "a/b"},                   // only the first two pieces count
    };
    for (const auto& [typeName, section] : cases) {
        const TTypeId type(typeName, "", nullptr, nullptr);  // a descriptor outside the registry
        EXPECT_EQ(RuleConfigurationService::getRuleNameForTypeId(type), section) << typeName;
    }
}

TEST(RuleNames, CamelCaseToSnakeCase) {
    const std::pair<const char*, const char*> cases[] = {
        {"UppercaseConstants", "Uppercase_Constants"},
        {"LineLength", "Line_Length"},
        {"PrivateFieldNameCasePrefix", "Private_Field_Name_Case_Prefix"},
        {"Line2", "Line_2"},
        {"A", "A"},
        {"ABC", "A_B_C"},
        {"lower", "lower"},
        {"a_b", "a__b"},
        {"", ""},
    };
    for (const auto& [text, snake] : cases)
        EXPECT_EQ(RuleConfigurationService::convertCamelCaseToSnakeCase(text), snake) << text;
}

TEST(RuleNames, SectionNamesFindTypesIgnoringCaseAndUnderscores) {
    registerTestRules();
    const TTypeId* lineLength = TTypeId::Of<Metrics_ZzLineLengthRule>();
    for (const char* section :
         {"metrics/zz_line_length", "Metrics/Zz_Line_Length", "metrics/zzlinelength"})
        EXPECT_EQ(RuleConfigurationService::getTypeIdForRuleName(section), lineLength) << section;
    EXPECT_THROW(RuleConfigurationService::getTypeIdForRuleName("metrics-zz_line_length"),
                 PlainTextError);

    EXPECT_TRUE(RuleConfigurationService::isRuleBlock("metrics/zz_line_length"));
    EXPECT_FALSE(RuleConfigurationService::isRuleBlock("Ignored_Files"));
    EXPECT_TRUE(RuleConfigurationService::isRuleBlock("ignored_files "));
}

TEST(RuleNames, KeysFindFieldsThroughTheBaseTypes) {
    registerTestRules();
    const TTypeId& functions = *TTypeId::Of<Metrics_ZzFunctionCountRule>();
    const TField* member =
        RuleConfigurationService::getTypeFieldForConfigurationKey(functions, "MAX_MEMBER_COUNT");
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->Name(), "maxMemberCount");
    EXPECT_EQ(RuleConfigurationService::getTypeFieldForConfigurationKey(functions, "_is_enabled"),
              nullptr);
}

TEST(RuleServices, AreRegisteredAsServices) {
    registerTestRules();
    const TTypeId* service = TTypeId::ForName("Service");
    for (const char* name : {"RuleService", "ruleconfigurationservice"}) {
        const TTypeId* type = TTypeId::ForName(name);
        ASSERT_NE(type, nullptr) << name;
        EXPECT_EQ(type->SuperType(), service) << name;
        EXPECT_NE(dynamic_cast<Service*>(type->NewObject().get()), nullptr) << name;
    }
}

}  // namespace
