// Shared helpers for the configuration tests: a scratch directory that removes itself, and the
// registration of the types these tests need (each test process registers them once).
#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "config/config_types.h"
#include "core/service_manager.h"
#include "core/type_registry.h"
#include "engine/base_rule.h"
#include "support/scratch_dir.h"

// The shell's and the engine's bases, then the configuration types, as start-up orders them.
inline void registerConfigTestBaseTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry& registry = TypeRegistry::instance();
    if (!TTypeId::Of<Service>()) registry.add<Service>("Service");
    if (!TTypeId::Of<BaseRule>()) registry.add<BaseRule>("BaseRule");
    registerConfigTypes(registry);
}
