// Pixel memory: large blocks mapped on their own, aligned for huge pages.
#include <cstdint>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

#include "kit/os/os.h"

namespace {
constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kHugeThreshold = size_t(1) << 20;
constexpr size_t kSmallPage = 4096;
}  // namespace

// Large buffers get a mapping of their own that starts on a huge-page
// boundary and ends at the next small page: the whole 2 MiB stretches
// inside it may become huge pages, while the tail stays in small pages, so
// no picture holds memory past its own end (rounding every picture up to
// whole huge pages cost a fifth of the game's memory).
void* os_allocate_pixel_memory(size_t bytes) {
    if (bytes < kHugeThreshold) {
        void* memory = std::malloc(bytes ? bytes : 1);
        if (!memory) throw std::bad_alloc();
        return memory;
    }
    const size_t length = (bytes + kSmallPage - 1) / kSmallPage * kSmallPage;
    void* mapped = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > start) munmap(mapped, aligned - start);
    const uintptr_t end = start + length + kHugePage;
    if (end > aligned + length) munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
    void* memory = reinterpret_cast<void*>(aligned);
    madvise(memory, length, MADV_HUGEPAGE);  // a hint: failure only costs speed
    return memory;
}

void os_free_pixel_memory(void* memory, size_t bytes) {
    if (!memory) return;
    if (bytes < kHugeThreshold) {
        std::free(memory);
        return;
    }
    munmap(memory, (bytes + kSmallPage - 1) / kSmallPage * kSmallPage);
}
