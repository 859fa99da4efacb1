#include "reporting/reporter_service.h"

#include "core/type_registry.h"

int ReporterService::initialiseService() {
    const TTypeId* base = TTypeId::ForName("BaseReporter");
    if (!base) return 0;
    for (TTypeId* type : base->DerivedTypes()) {
        std::string name = type->MetaData("name");
        if (!name.empty()) _availableReporters[std::move(name)] = type;
    }
    return 0;
}

int ReporterService::unloadService() {
    return 0;
}

std::unique_ptr<BaseReporter> ReporterService::getReporter(const std::string& name) const {
    const auto found = _availableReporters.find(name);
    if (found == _availableReporters.end()) return nullptr;
    std::unique_ptr<Object> object = found->second->NewObject();
    auto* reporter = dynamic_cast<BaseReporter*>(object.get());
    if (!reporter) return nullptr;
    object.release();
    return std::unique_ptr<BaseReporter>(reporter);
}

bool ReporterService::reporterExists(const std::string& name) const {
    return _availableReporters.count(name) != 0;
}

std::vector<std::string> ReporterService::reporterNames() const {
    std::vector<std::string> names;
    const TTypeId* base = TTypeId::ForName("BaseReporter");
    if (!base) return names;
    for (const TTypeId* type : base->DerivedTypes()) {
        const std::string name = type->MetaData("name");
        if (reporterExists(name) && _availableReporters.at(name) == type) names.push_back(name);
    }
    return names;
}
