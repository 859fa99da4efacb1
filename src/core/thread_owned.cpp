#include "core/thread_owned.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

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
