// Pixel memory in the browser: the heap. Its mappings cannot be unmapped
// in part, so the desktop's huge-page alignment has nothing to gain here.
#include <cstdlib>
#include <new>

#include "kit/os/os.h"

void* os_allocate_pixel_memory(size_t bytes) {
    void* memory = std::malloc(bytes ? bytes : 1);
    if (!memory) throw std::bad_alloc();
    return memory;
}

void os_free_pixel_memory(void* memory, size_t) { std::free(memory); }
