#include "reporting/reporting_types.h"

#include "core/service_manager.h"
#include "core/type_registry.h"
#include "engine/base_reporter.h"
#include "reporting/gcc_reporter.h"
#include "reporting/github_reporter.h"
#include "reporting/json_reporter.h"
#include "reporting/reporter_service.h"
#include "reporting/sarif_reporter.h"
#include "reporting/simple_reporter.h"

void registerReportingTypes(TypeRegistry& registry) {
    registry.add<SimpleReporter, BaseReporter>("SimpleReporter", "name=\"simple\"");
    registry.add<GccReporter, BaseReporter>("GccReporter", "name=\"gcc\"");
    registry.add<JsonReporter, BaseReporter>("JsonReporter", "name=\"json\"");
    registry.add<SarifReporter, BaseReporter>("SarifReporter", "name=\"sarif\"");
    registry.add<GithubReporter, BaseReporter>("GithubReporter", "name=\"github\"");
    registry.add<ReporterService, Service>("ReporterService");
}
