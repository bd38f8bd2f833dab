// The most heap a stretch of a benchmark holds beyond what was held when it
// started, for the benchmarks of what an answer from outside may cost. The
// program that includes this header (once, in one file) counts through the
// C allocator's entry points, which it takes over from the C library: every
// thread's blocks count, those of threads that stand for the outside (a
// test server playing the service) excepted.
#pragma once

#include "vxHeldBytes.h"

#include <malloc.h>

#include <cerrno>
#include <cstddef>

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace vxBench {

class Heap {
public:
    /// Forgets the peak: what is held from now on counts.
    static void start() { held().start(); }
    /// In bytes, since start().
    static long long peak() { return held().peak(); }
    /// The calling thread's blocks count no more.
    static void ignoreThisThread() { ignored() = true; }

    static void noteAllocation(void* block)
    {
        if (block && !ignored())
            held().add(static_cast<long long>(malloc_usable_size(block)));
    }
    static void noteFree(void* block)
    {
        if (block && !ignored())
            held().remove(static_cast<long long>(malloc_usable_size(block)));
    }

private:
    static bool& ignored()
    {
        static thread_local bool ignoredThread = false;
        return ignoredThread;
    }
    static vxTest::HeldBytes& held()
    {
        static vxTest::HeldBytes bytes;
        return bytes;
    }
};

}  // namespace vxBench

extern "C" {

void* malloc(std::size_t size) noexcept
{
    void* block = __libc_malloc(size);
    vxBench::Heap::noteAllocation(block);
    return block;
}

void* calloc(std::size_t count, std::size_t size) noexcept
{
    void* block = __libc_calloc(count, size);
    vxBench::Heap::noteAllocation(block);
    return block;
}

void* realloc(void* old, std::size_t size) noexcept
{
    vxBench::Heap::noteFree(old);
    void* block = __libc_realloc(old, size);
    // A failed reallocation keeps the old block.
    vxBench::Heap::noteAllocation(block || size == 0 ? block : old);
    return block;
}

void free(void* block) noexcept
{
    vxBench::Heap::noteFree(block);
    __libc_free(block);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept
{
    void* block = __libc_memalign(alignment, size);
    vxBench::Heap::noteAllocation(block);
    return block;
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept
{
    return memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept
{
    void* block = memalign(alignment, size);
    if (!block)
        return ENOMEM;
    *out = block;
    return 0;
}
}
