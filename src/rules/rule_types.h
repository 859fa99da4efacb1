// Enters every rule type into the type registry, in the fixed order that makes the rule order.
#pragma once

class TypeRegistry;
void registerRuleTypes(TypeRegistry& registry);
