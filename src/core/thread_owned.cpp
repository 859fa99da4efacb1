/*
 * Wraps Windows fiber-local storage, whose slots hold a separate pointer for each thread and call
 * `destroy` on it.
 */
#include "core/thread_owned.h"

#ifdef _WIN32
#include "core/windows_lean.h"

namespace thread_slot {

std::uint32_t Make(Destroy destroy) {
    return FlsAlloc(destroy);
}

void* Get(std::uint32_t slot) {
    return FlsGetValue(slot);
}

void Set(std::uint32_t slot, void* value) {
    FlsSetValue(slot, value);
}

}  // namespace thread_slot
#endif
