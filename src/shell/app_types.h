// Enters every class that knurl discovers at run time into the type registry, in one fixed order.
#pragma once

// Safe to call more than once: only the first call registers.
void registerAllTypes();
