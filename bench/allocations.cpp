// These stand in front of glibc's allocator for the whole process, the shared libraries included.
#include "allocations.h"

#include <cstddef>

namespace {

thread_local long t_allocations = 0;

}  // namespace

long allocations_of_this_thread() {
    return t_allocations;
}

extern "C" {

void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);

void* malloc(std::size_t size) {
    ++t_allocations;
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
    ++t_allocations;
    return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size) {
    ++t_allocations;
    return __libc_realloc(block, size);
}
}
