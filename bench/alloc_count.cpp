/*
 * Counts heap allocation calls. Under the linker's symbol wrapping, each malloc, calloc and
 * realloc wrapper bumps one shared counter before forwarding to the real function, and
 * allocationCount() reads the running total.
 */
#include "alloc_count.h"

#include <atomic>
#include <cstddef>

namespace {
std::atomic<uint64_t> allocations{0};
}

extern "C" {
void* __real_malloc(std::size_t size);
void* __real_calloc(std::size_t count, std::size_t size);
void* __real_realloc(void* block, std::size_t size);
void __real_free(void* block);

void* __wrap_malloc(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __real_malloc(size);
}

void* __wrap_calloc(std::size_t count, std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __real_calloc(count, size);
}

void* __wrap_realloc(void* block, std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __real_realloc(block, size);
}

// Frees are not counted, so the total only grows.
void __wrap_free(void* block) {
    __real_free(block);
}
}

namespace bench {

uint64_t allocationCount() {
    return allocations.load(std::memory_order_relaxed);
}

}  // namespace bench
