/*
 * Exercises a service manager, the text forms of the error types, the text-to-number conversions
 * and the ASCII text helpers. The service tests work through small services that append to one
 * shared log, so the order in which the manager starts and stops them can be compared as a list of
 * strings. That log outlives each test, so a test that reads it must clear it first. The service
 * types must also be in the process-wide type registry before a manager is used. The remaining
 * tests are tables or single calls that share no state.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/service_manager.h"

namespace {

std::vector<std::string> calls;

// Both hooks read the name when they are called, so a test may rename a service after constructing
// it.
struct RecordingService : Service {
    explicit RecordingService(std::string n) : name(std::move(n)) {}
    void initialiseService() override { calls.push_back("init " + name); }
    void unloadService() override { calls.push_back("unload " + name); }
    std::string name;
};
// The derived services add no behaviour, but they must be distinct types: lookup goes by exact
// type, and of several services of one type it finds only the last.
struct AlphaService : RecordingService {
    AlphaService() : RecordingService("A") {}
};
struct BetaService : RecordingService {
    BetaService() : RecordingService("B") {}
};
struct GammaService : RecordingService {
    GammaService() : RecordingService("C") {}
};
struct FailingService : RecordingService {
    FailingService() : RecordingService("F") {}
    // Logs before it throws, so the log shows that this service was reached even though its start
    // failed.
    void initialiseService() override {
        RecordingService::initialiseService();
        throw CommandLineArgumentsException::Create("Configuration file \"x\" not found", "", "");
    }
};

// The registry is shared by all tests in the process, while each test may call this, so the static
// flag lets the registration run just once.
void registerServices() {
    static bool done = false;
    if (done) return;
    done = true;
    auto& r = TypeRegistry::instance();
    // The root type may already be registered by other code in the same program, so it is added
    // only if its name is not found.
    if (!TTypeId::ForName("Service")) r.add<Service>("Service");
    r.add<RecordingService, Service>("TestRecordingService");
    r.add<AlphaService, RecordingService>("TestAlphaService");
    r.add<BetaService, RecordingService>("TestBetaService");
    r.add<GammaService, RecordingService>("TestGammaService");
    r.add<FailingService, RecordingService>("TestFailingService");
}

// Adds the services in the order A, B, C, which the order checks rely on.
ServiceManager makeManager() {
    registerServices();
    ServiceManager manager;
    manager.addService(std::make_unique<AlphaService>());
    manager.addService(std::make_unique<BetaService>());
    manager.addService(std::make_unique<GammaService>());
    return manager;
}

TEST(ServiceManagerTest, GetFindsExactTypesByNameOnly) {
    ServiceManager manager = makeManager();
    ASSERT_NE(manager.get("testalphaservice"), nullptr);
    EXPECT_EQ(manager.get<AlphaService>("TESTALPHASERVICE")->name, "A");
    EXPECT_EQ(manager.get<BetaService>("TestBetaService")->name, "B");
    EXPECT_EQ(manager.get<BetaService>()->name, "B") << "found by its type";
    EXPECT_EQ(manager.get<RecordingService>(), nullptr) << "only the exact type";
    EXPECT_EQ(manager.get("TestRecordingService"), nullptr) << "a base type finds nothing";
    EXPECT_EQ(manager.get("Service"), nullptr);
    EXPECT_EQ(manager.get("NotAType"), nullptr);
}

TEST(ServiceManagerTest, SecondServiceOfATypeReplacesTheFirstInTheLookup) {
    registerServices();
    ServiceManager manager;
    auto first = std::make_unique<AlphaService>();
    first->name = "first";
    auto second = std::make_unique<AlphaService>();
    second->name = "second";
    manager.addService(std::move(first));
    manager.addService(std::move(second));
    EXPECT_EQ(manager.get<AlphaService>("TestAlphaService")->name, "second");
}

TEST(ServiceManagerTest, InitialisesInOrderAndUnloadsInReverse) {
    ServiceManager manager = makeManager();
    calls.clear();
    manager.initaliseServices();
    manager.stopServices();
    EXPECT_EQ(calls, (std::vector<std::string>{"init A", "init B", "init C", "unload C", "unload B",
                                               "unload A"}));
    // The list is expected to be turned round by a stop, so a second stop without a new start
    // unloads every service again, this time as A, B, C.
    calls.clear();
    manager.stopServices();
    EXPECT_EQ(calls, (std::vector<std::string>{"unload A", "unload B", "unload C"}));
}

TEST(ServiceManagerTest, AFailingServiceStopsTheInitialisationAndItsErrorPassesOn) {
    registerServices();
    ServiceManager manager;
    manager.addService(std::make_unique<AlphaService>());
    manager.addService(std::make_unique<FailingService>());
    manager.addService(std::make_unique<GammaService>());
    calls.clear();
    EXPECT_THROW(manager.initaliseServices(), CommandLineArgumentsException);
    // "init C" is absent because the exception leaves the loop at the second service, and no
    // unload is logged for A either.
    EXPECT_EQ(calls, (std::vector<std::string>{"init A", "init F"}));
}

TEST(ErrorsTest, TextForms) {
    EXPECT_EQ(FormatterNotFoundException::Create("xml").toString(), "xml");
    // The "name:platform - " prefix needs both parts; with either one empty, the text is the bare
    // message.
    EXPECT_EQ(
        ApplicationConfigurationException::Create("Invalid module path \"x\"", "mod_path", "linux")
            .toString(),
        "mod_path:linux - Invalid module path \"x\"");
    EXPECT_EQ(ApplicationConfigurationException::Create("msg", "mod_path", "").toString(), "msg");
    EXPECT_EQ(ApplicationConfigurationException::Create("msg", "", "linux").toString(), "msg");
    EXPECT_EQ(CommandLineArgumentsException::Create("msg", "config", "x.ini").toString(),
              "Invalid command line option: config=x.ini : msg");
    EXPECT_EQ(CommandLineArgumentsException::Create("Configuration file \"a\" not found", "", "")
                  .toString(),
              "Invalid command line option: Configuration file \"a\" not found");
    EXPECT_EQ(CommandLineArgumentsException::Create("msg", "config", "").toString(),
              "Invalid command line option: msg");
    EXPECT_EQ(PlainTextError("ERROR").toString(), "ERROR");

    // The errors are objects of the program: their root text form is their own.
    const ApplicationConfigurationException error =
        ApplicationConfigurationException::Create("Invalid module path \"x\"", "mod_path", "linux");
    // Going through the base reference shows that the text form is dispatched virtually. By
    // contrast, what() gives the message without the prefix.
    const Object& asObject = error;
    EXPECT_EQ(asObject.toString(), "mod_path:linux - Invalid module path \"x\"");
    const std::exception& asException = error;
    EXPECT_STREQ(asException.what(), "Invalid module path \"x\"");
}

TEST(TextNumberTest, IntegerAndDecimalConversions) {
    struct Case {
        const char* text;
        int64_t value;
    };
    // A "$" starts hexadecimal and "%" binary, after an optional sign: "%101" is 4 + 1 = 5 and
    // "-$10" is -16. Reading stops at the first character that does not fit, so "1.9" gives 1,
    // while "%2" and "- 5" have no usable digit and give 0.
    const Case cases[] = {{"12abc", 12}, {"$ff", 255}, {"$FF", 255},  {"%101", 5}, {"", 0},
                          {"-5", -5},    {"+3", 3},    {" \t42", 42}, {"abc", 0},  {"-$10", -16},
                          {"%2", 0},     {"$", 0},     {"- 5", 0},    {"1.9", 1}};
    for (const Case& c : cases)
        EXPECT_EQ(TextToLong(c.text), c.value) << c.text;

    // Without wrapping, a number past the 64-bit range is none; inside it, the same value.
    struct ExactCase {
        const char* text;
        std::optional<int64_t> value;
    };
    // An empty result means out of range only; text without digits still gives 0. Sixteen hex F
    // digits are 2^64 - 1, above INT64_MAX, so they are rejected rather than read as -1.
    const ExactCase exact[] = {
        {"12abc", 12},
        {"-2147483648", -2147483648LL},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"18446744073709551617", std::nullopt},  // wraps to 1 in TextToLong
        {"$FFFFFFFFFFFFFFFF", std::nullopt},
        {"$7FFFFFFFFFFFFFFF", INT64_MAX},
        {"abc", 0},
    };
    for (const ExactCase& c : exact)
        EXPECT_EQ(TextToLongExact(c.text), c.value) << c.text;
    // The number is 2^64 + 1, so keeping the low 64 bits leaves 1.
    EXPECT_EQ(TextToLong("18446744073709551617"), 1);
    EXPECT_DOUBLE_EQ(TextToDouble("2.5x"), 2.5);
    EXPECT_DOUBLE_EQ(TextToDouble(""), 0.0);
    EXPECT_DOUBLE_EQ(TextToDouble("-1e2"), -100.0);
    // An exponent mark with no digits after it is dropped, and the number before it still counts.
    EXPECT_DOUBLE_EQ(TextToDouble(" .5e"), 0.5);
    EXPECT_DOUBLE_EQ(TextToDouble("0x10"), 0.0) << "decimal only";
    EXPECT_DOUBLE_EQ(TextToDouble("inf"), 0.0);
    EXPECT_DOUBLE_EQ(TextToDouble("nan"), 0.0);
    EXPECT_DOUBLE_EQ(TextToDouble("-"), 0.0);
}

}  // namespace

#include "core/ascii_text.h"

namespace {

TEST(AsciiTextTest, CaseAndTrimming) {
    EXPECT_EQ(AsciiLowered("NoLogo_2 \xC9"), "nologo_2 \xC9") << "bytes above 127 have no case";
    EXPECT_TRUE(EqualsIgnoringCase("ReporterService", "REPORTERSERVICE"));
    EXPECT_FALSE(EqualsIgnoringCase("field", "fields"));
    // These two bytes differ by 0x20, just as "A" and "a" do, so a comparison that ignored that
    // bit without checking for a letter would wrongly match them.
    EXPECT_FALSE(EqualsIgnoringCase("\xC9", "\xE9"));
    EXPECT_EQ(AsciiUpper('z'), 'Z');
    EXPECT_EQ(AsciiUpper('_'), '_');
    EXPECT_EQ(TrimControl(" \t\r\n x y \x01"), "x y");
    EXPECT_EQ(TrimControl("   "), "");
    EXPECT_EQ(TrimControl("\xA0x\xA0"), "\xA0x\xA0");
}

// The count runs in chunks with a byte-wide tally: runs of the byte across and beyond a chunk's
// 255 bytes must not wrap it.
TEST(AsciiTextTest, CountByteAndExpandTabs) {
    // The 254-byte case puts tabs at offsets 254 and 255, the last byte of the first chunk and the
    // first of the second; its final tab, at offset 510, opens the third.
    const struct {
        std::string text;
        std::size_t tabs;
    } cases[] = {
        {"", 0},
        {"no tab", 0},
        {"\t", 1},
        {"a\tb\t\tc", 3},
        {std::string(255, '\t'), 255},
        {std::string(256, '\t'), 256},
        {std::string(1000, '\t') + "x" + std::string(300, '\t'), 1300},
        {std::string(254, 'x') + "\t\t" + std::string(254, 'x') + "\t", 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CountByte(c.text, '\t'), c.tabs) << c.text.size() << " bytes";
        std::string expanded;
        // The expected text is built one byte at a time: a tab becomes four spaces whatever its
        // column, not a jump to the next tab stop.
        for (const char ch : c.text)
            expanded += ch == '\t' ? std::string(4, ' ') : std::string(1, ch);
        EXPECT_EQ(ExpandTabs(c.text), expanded) << c.text.size() << " bytes";
    }
    // The explicit length keeps the zero byte from ending the text early.
    EXPECT_EQ(CountByte(std::string_view("\xFF\x00\xFF", 3), '\xFF'), 2u);
}

}  // namespace
