#include "reporting/reporting_types.h"

#include "core/service_manager.h"
#include "core/type_registry.h"
#include "engine/base_reporter.h"
#include "reporting/reporter_service.h"
#include "reporting/simple_reporter.h"

void registerReportingTypes(TypeRegistry& registry) {
    registry.add<SimpleReporter, BaseReporter>("SimpleReporter", "name=\"simple\"");
    registry.add<ReporterService, Service>("ReporterService");
}
