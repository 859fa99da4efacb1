// The reporter registry: the formats --format names, each with the reporter it makes, in one
// table (reporter_service.cpp); a fresh reporter of the format asked for on every call.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/service_manager.h"
#include "engine/base_reporter.h"

struct ReporterFormat {
    const char* name;  // as --format names it: "simple", "gcc", ...
    std::unique_ptr<BaseReporter> (*make)();
};

class ReporterService : public Service {
  public:
    void initialiseService() override {}
    void unloadService() override {}

    // Every format, the listing first; the same table on every call.
    static const std::vector<ReporterFormat>& formats();
    // A new reporter of the format `name` (exact, letter case included) on every call; nullptr
    // for an unknown name.
    std::unique_ptr<BaseReporter> getReporter(std::string_view name) const;
    bool reporterExists(std::string_view name) const;
};
