/*
 * Owns the services and finds them by exact type, through a map filled on registration and a scan
 * of the list behind it.
 */
#include "core/service_manager.h"

#include <algorithm>

void ServiceManager::addService(std::unique_ptr<Service> service) {
    if (!service) return;
    // The plain pointer stays good as the list grows, since only the owning pointers move.
    if (const TTypeId* type = TTypeId::ForObject(*service)) _serviceLookup[type] = service.get();
    _services.push_back(std::move(service));
}

Service* ServiceManager::get(std::string_view name) const {
    const TTypeId* type = TTypeId::ForName(name);
    return type ? getService(type) : nullptr;
}

Service* ServiceManager::getService(const TTypeId* type) const {
    if (auto it = _serviceLookup.find(type); it != _serviceLookup.end()) return it->second;
    // Reaches a service whose type was registered only after the service was added.
    for (const auto& service : _services)
        if (TTypeId::ForObject(*service) == type) return service.get();
    return nullptr;
}

void ServiceManager::initaliseServices() {
    for (const auto& service : _services)
        service->initialiseService();
}

void ServiceManager::stopServices() {
    // Reverses the list itself, which stays in that order afterwards.
    std::reverse(_services.begin(), _services.end());
    for (const auto& service : _services)
        service->unloadService();
}
