#include "reporting/reporting_types.h"

#include "core/service_manager.h"
#include "core/type_registry.h"
#include "reporting/reporter_service.h"

void registerReportingTypes(TypeRegistry& registry) {
    // The reporters themselves are found through ReporterService::formats.
    registry.add<ReporterService, Service>("ReporterService");
}
