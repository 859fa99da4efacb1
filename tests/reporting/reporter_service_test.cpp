// The reporter registry: the formats --format names, each making a fresh reporter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reporting/reporter_service.h"
#include "reporting/simple_reporter.h"
#include "reporting_test_support.h"

namespace {

class ReporterServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The types are registered before the service starts, because the service builds its
        // reporters from the type registry. That registry is shared by the whole process, so the
        // helper registers on the first call only and later tests pass straight through.
        registerReportingTestTypes();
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
    // Both reporters are still owned here when their addresses are compared. Had the first been
    // freed already, the second could lie at the same address and the comparison would prove
    // nothing.
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(dynamic_cast<SimpleReporter*>(first.get()), nullptr);
    EXPECT_FALSE(first->hidesBanner());
    EXPECT_EQ(service.getReporter("Simple"), nullptr);
    EXPECT_EQ(service.getReporter(""), nullptr);
}

TEST_F(ReporterServiceTest, TheFormatsInTheirOrder) {
    std::vector<std::string> names;
    for (const ReporterFormat& format : ReporterService::formats())
        names.push_back(format.name);
    // Comparing whole vectors fixes the order as well as the names, so a new format has to be
    // entered here at its place.
    EXPECT_EQ(names, (std::vector<std::string>{"simple", "gcc", "json", "sarif", "github"}));
    for (const ReporterFormat& format : ReporterService::formats())
        EXPECT_NE(service.getReporter(format.name), nullptr) << format.name;
    service.unloadService();
}

TEST_F(ReporterServiceTest, IsAService) {
    // The service manager finds the service under its own type name, letter case ignored.
    ServiceManager manager;
    // The manager takes ownership, so the pointer that get returns is borrowed and must not
    // outlive it.
    manager.addService(std::make_unique<ReporterService>());
    manager.initaliseServices();
    auto* found = manager.get<ReporterService>();
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->reporterExists("simple"));
}

}  // namespace
