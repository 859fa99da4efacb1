// Enters the reporting classes (SimpleReporter as "simple", ReporterService) into the type
// registry. BaseReporter and Service must be registered before.
#pragma once

class TypeRegistry;
void registerReportingTypes(TypeRegistry& registry);
