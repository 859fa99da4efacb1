#include "reporting/reporting_types.h"

#include "engine/base_reporter.h"
#include "reporting/reporter_service.h"
#include "reporting/simple_reporter.h"
#include "shell/service_manager.h"
#include "shell/type_registry.h"

void registerReportingTypes(TypeRegistry& registry) {
    registry.add<SimpleReporter, BaseReporter>("SimpleReporter", "name=\"simple\"");
    registry.add<ReporterService, Service>("ReporterService");
}
