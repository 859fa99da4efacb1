#include "shell/app_types.h"

#include "config/config_types.h"
#include "core/service_manager.h"
#include "core/type_registry.h"
#include "engine/engine_types.h"
#include "reporting/reporting_types.h"
#include "shell/console_options.h"

void registerAllTypes() {
    static bool registered = false;
    if (registered) return;
    registered = true;

    TypeRegistry& registry = TypeRegistry::instance();
    // Each subsystem after the ones it builds on; derived-type lists follow this order.
    registry.add<Service>("Service");
    registerEngineTypes(registry);
    registerConfigTypes(registry);
    registerReportingTypes(registry);
    registerOptionTypes(registry);
}
