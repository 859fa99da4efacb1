// Enters the configuration subsystem's classes into the type registry. Call at start-up after
// the shell's Service and the rules are registered.
#pragma once

class TypeRegistry;

void registerConfigTypes(TypeRegistry& registry);
