// A value of each thread: made at its first use on the thread, destroyed when the thread ends.
// Caches that a thread keeps between files (its token buffer, its model tables) live here.
#pragma once

#include <cstdint>
#include <memory>

#ifdef _WIN32
// MinGW's thread_local frees the storage of a thread's values before it runs their destructors,
// which then read freed memory. There the value is kept in a fiber-local slot of the system,
// whose callback destroys it when the thread ends.
namespace thread_slot {
using Destroy = void (*)(void*);
// A new slot whose values `destroy` is called on when their thread ends.
std::uint32_t Make(Destroy destroy);
void* Get(std::uint32_t slot);
void Set(std::uint32_t slot, void* value);
}  // namespace thread_slot

template <class T>
T& ThreadOwned() {
    static const std::uint32_t slot =
        thread_slot::Make([](void* value) { std::unique_ptr<T>(static_cast<T*>(value)); });
    if (void* value = thread_slot::Get(slot)) return *static_cast<T*>(value);
    auto made = std::make_unique<T>();
    thread_slot::Set(slot, made.get());
    return *made.release();
}
#else
template <class T>
T& ThreadOwned() {
    thread_local T value;
    return value;
}
#endif
