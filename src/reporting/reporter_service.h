// The reporter registry: knows every reporter type by its metadata name and makes a fresh
// reporter of the type asked for.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/service_manager.h"
#include "engine/base_reporter.h"

class TTypeId;

class ReporterService : public Service {
  public:
    // Reporter name (exact, letter case included) to its type.
    std::map<std::string, TTypeId*> _availableReporters;

    // Enters every type derived directly from BaseReporter that has a metadata name; of two types
    // with the same name the later registered wins.
    int initialiseService() override;
    int unloadService() override;

    // A new reporter of the type registered under `name` on every call; nullptr for an unknown
    // name.
    std::unique_ptr<BaseReporter> getReporter(const std::string& name) const;
    bool reporterExists(const std::string& name) const;
    // The reporter names in the order their types were registered.
    std::vector<std::string> reporterNames() const;
};
