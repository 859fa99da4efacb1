// Enters the engine's base classes (BaseReporter, BaseRule) into the type registry.
#pragma once

class TypeRegistry;
void registerEngineTypes(TypeRegistry& registry);
