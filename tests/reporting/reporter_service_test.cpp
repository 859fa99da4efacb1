// The reporter registry: reporters found through the type registry by their metadata name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reporting/reporter_service.h"
#include "reporting/simple_reporter.h"
#include "reporting_test_support.h"

namespace {

// Reporters that only these tests register: two under one name, one without a name and one
// derived from SimpleReporter (not a direct BaseReporter type).
class FirstDupReporter : public BaseReporter {};
class SecondDupReporter : public BaseReporter {};
class NamelessReporter : public BaseReporter {};
class GrandchildReporter : public SimpleReporter {};

void registerTestReporters() {
    registerReportingTestTypes();
    static bool registered = false;
    if (registered) return;
    registered = true;
    TypeRegistry& registry = TypeRegistry::instance();
    registry.add<FirstDupReporter, BaseReporter>("FirstDupReporter", "name=dup");
    registry.add<SecondDupReporter, BaseReporter>("SecondDupReporter", "kind=x name=\"dup\"");
    registry.add<NamelessReporter, BaseReporter>("NamelessReporter");
    registry.add<GrandchildReporter, SimpleReporter>("GrandchildReporter", "name=grandchild");
}

class ReporterServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        registerTestReporters();
        service.initialiseService();
    }
    ReporterService service;
};

TEST_F(ReporterServiceTest, NamesAreExact) {
    EXPECT_TRUE(service.reporterExists("simple"));
    EXPECT_FALSE(service.reporterExists("Simple"));
    EXPECT_FALSE(service.reporterExists("SIMPLE"));
    EXPECT_FALSE(service.reporterExists(""));
    EXPECT_FALSE(service.reporterExists("simple "));
    EXPECT_FALSE(service.reporterExists("SimpleReporter"));
}

TEST_F(ReporterServiceTest, EveryCallMakesANewReporter) {
    std::unique_ptr<BaseReporter> first = service.getReporter("simple");
    std::unique_ptr<BaseReporter> second = service.getReporter("simple");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(dynamic_cast<SimpleReporter*>(first.get()), nullptr);
    EXPECT_FALSE(first->hidesBanner());
    EXPECT_EQ(service.getReporter("Simple"), nullptr);
    EXPECT_EQ(service.getReporter(""), nullptr);
}

TEST_F(ReporterServiceTest, LastRegisteredWinsAndOnlyNamedDirectTypesAreOffered) {
    ASSERT_TRUE(service.reporterExists("dup"));
    EXPECT_NE(dynamic_cast<SecondDupReporter*>(service.getReporter("dup").get()), nullptr);
    EXPECT_FALSE(service.reporterExists("grandchild"));
    // knurl's own five and "dup".
    std::vector<std::string> names;
    for (const auto& [name, type] : service._availableReporters)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"dup", "gcc", "github", "json", "sarif", "simple"}));
    EXPECT_EQ(service.unloadService(), 0);
}

TEST_F(ReporterServiceTest, RegisteredTypes) {
    TTypeId* simple = TTypeId::ForName("simplereporter");
    ASSERT_NE(simple, nullptr);
    EXPECT_EQ(simple->MetaData("name"), "simple");
    EXPECT_EQ(simple->SuperType(), TTypeId::ForName("BaseReporter"));

    // The service manager finds the service under its own type name, letter case ignored.
    ServiceManager manager;
    manager.addService(std::make_unique<ReporterService>());
    manager.initaliseServices();
    auto* found = manager.get<ReporterService>();
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->reporterExists("simple"));
}

}  // namespace
