// Shared set-up for the reporting tests: the types the reporter registry needs, and a fixture
// that captures the console writers with the colour state back at its start-up values.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "core/service_manager.h"
#include "core/type_registry.h"
#include "engine/base_reporter.h"
#include "reporting/console.h"
#include "reporting/console_color_win32.h"
#include "reporting/reporting_types.h"
#include "support/console_capture.h"
#include "support/line_feeds.h"

// The engine and the shell register these bases in the application; here they are added only if
// nobody has yet, then the reporting types once.
inline void registerReportingTestTypes() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    TypeRegistry& registry = TypeRegistry::instance();
    if (!registry.contains(typeid(Service))) registry.add<Service>("Service");
    if (!registry.contains(typeid(BaseReporter))) registry.add<BaseReporter>("BaseReporter");
    registerReportingTypes(registry);
}

class ConsoleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        BuildConsoleColorTables();
        Console_Color_Win32::ResetState();
        ConsoleSetMuted(false);
        capture.emplace(terminal());
    }
    void TearDown() override {
        capture.reset();
        Console_Color_Win32::ResetState();
        ConsoleSetMuted(false);
    }
    virtual bool terminal() const { return false; }

    ConsoleCapture& out() { return *capture; }

    std::optional<ConsoleCapture> capture;
};
