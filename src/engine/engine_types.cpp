/*
 * Adds two engine types to the caller's registry, each under its own class name.
 */
#include "engine/engine_types.h"

#include "core/type_registry.h"
#include "engine/base_reporter.h"
#include "engine/base_rule.h"

void registerEngineTypes(TypeRegistry& registry) {
    registry.add<BaseReporter>("BaseReporter");
    registry.add<BaseRule>("BaseRule");
}
