// Pixel memory: large blocks reserved and committed on their own, so that a
// freed picture goes straight back to the system.
#include <cstdlib>
#include <new>

#include <windows.h>

#include "kit/os/os.h"

namespace {
constexpr size_t kOwnMappingThreshold = size_t(1) << 20;
}  // namespace

void* os_allocate_pixel_memory(size_t bytes) {
    if (bytes < kOwnMappingThreshold) {
        void* memory = std::malloc(bytes ? bytes : 1);
        if (!memory) throw std::bad_alloc();
        return memory;
    }
    void* memory = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!memory) throw std::bad_alloc();
    return memory;
}

void os_free_pixel_memory(void* memory, size_t bytes) {
    if (!memory) return;
    if (bytes < kOwnMappingThreshold) {
        std::free(memory);
        return;
    }
    VirtualFree(memory, 0, MEM_RELEASE);
}
