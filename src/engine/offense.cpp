#include "engine/offense.h"

#include <new>

#include "core/thread_owned.h"

const std::string& Offense::path() const {
    static const std::string kNoPath;
    return file ? file->path : kNoPath;
}

// A build with AddressSanitizer takes every block from the allocator, so that a use of an
// offense after it was let go of is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define KNURL_KEEPS_OFFENSE_BLOCKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KNURL_KEEPS_OFFENSE_BLOCKS 0
#endif
#endif
#ifndef KNURL_KEEPS_OFFENSE_BLOCKS
#define KNURL_KEEPS_OFFENSE_BLOCKS 1
#endif

#if KNURL_KEEPS_OFFENSE_BLOCKS
namespace {
// A thread's freed offense blocks, at most kKept of them (a file with more offenses gives the
// rest back to the allocator), handed back to the allocator when the thread ends; an offense
// let go of after that goes to the allocator.
struct FreeBlocks {
    static constexpr int kKept = 1024;
    void* blocks[kKept];
    int count = 0;
    bool open = true;

    FreeBlocks() = default;
    FreeBlocks(const FreeBlocks&) = delete;
    FreeBlocks& operator=(const FreeBlocks&) = delete;
    ~FreeBlocks() {
        open = false;
        while (count > 0)
            ::operator delete(blocks[--count]);
    }
};
FreeBlocks& threadFreeBlocks() {
    return ThreadOwned<FreeBlocks>();
}
}  // namespace
#endif

void* Offense::operator new(std::size_t size) {
#if KNURL_KEEPS_OFFENSE_BLOCKS
    FreeBlocks& free = threadFreeBlocks();
    if (size == sizeof(Offense) && free.count > 0) return free.blocks[--free.count];
#endif
    return ::operator new(size);
}

void Offense::operator delete(void* block, std::size_t size) noexcept {
#if KNURL_KEEPS_OFFENSE_BLOCKS
    FreeBlocks& free = threadFreeBlocks();
    if (size == sizeof(Offense) && free.open && free.count < FreeBlocks::kKept) {
        free.blocks[free.count++] = block;
        return;
    }
#endif
    (void)size;
    // Unsized: clang declares the sized form only with -fsized-deallocation.
    ::operator delete(block);
}
