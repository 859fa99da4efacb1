// Services are the long-lived collaborators of a run (reporters, rules, configurations). The
// manager keeps them in registration order, starts them in that order and unloads them in reverse.
#pragma once

#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "core/object.h"
#include "core/type_registry.h"

class Service : public Object {
  public:
    virtual void initialiseService() = 0;
    virtual void unloadService() = 0;
};

class ServiceManager : public Object {
  public:
    // Registers a service under its exact registered type; a second service of the same type
    // replaces the first in the lookup while both stay in the list.
    void addService(std::unique_ptr<Service> service);

    // The service whose exact type has that name (letter case ignored); nullptr when none.
    Service* get(std::string_view name) const;
    template <class S>
    S* get(std::string_view name) const {
        return dynamic_cast<S*>(get(name));
    }
    // The service of exactly type S; nullptr when none is registered.
    template <class S>
    S* get() const {
        return dynamic_cast<S*>(getService(TTypeId::Of<S>()));
    }
    Service* getService(const TTypeId* type) const;

    void initaliseServices();
    void stopServices();

  private:
    std::vector<std::unique_ptr<Service>> _services;
    std::map<const TTypeId*, Service*> _serviceLookup;
};
