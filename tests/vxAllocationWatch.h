// The largest heap allocation, and the most heap held at once, during a
// stretch of a test, seen through the sanitizer runtime's allocation hooks:
// readers of outside bytes must refuse a size they are told before
// allocating for it, and decoders must not hold more than they say; and the
// largest block a thread freed, for work that lets large blocks go away
// from the main thread.
#pragma once

#include "vxHeldBytes.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

// Present only when the test runs under a sanitizer.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*)) __attribute__((weak));
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void*) __attribute__((weak));

namespace vxTest {

class AllocationWatch {
public:
    /// Forgets what was seen so far and starts watching every thread;
    /// false when nothing can watch, and largest() and peak() stay 0.
    static bool start()
    {
        static const bool watching = __sanitizer_install_malloc_and_free_hooks && __sanitizer_get_allocated_size &&
                                     __sanitizer_install_malloc_and_free_hooks(noteAllocation, noteFree);
        largestSeen() = 0;
        largestOnThisThread() = 0;
        largestFreedOnThisThread() = 0;
        held().start();
        return watching;
    }

    /// The largest single allocation in bytes since start().
    static std::size_t largest() { return largestSeen().load(); }
    /// The same of those the calling thread made, since it called start().
    static std::size_t largestHere() { return largestOnThisThread(); }

    /// The most bytes held at once since start(), beyond what was held then.
    static long long peak() { return held().peak(); }
    /// The largest block the calling thread freed since it called start().
    static std::size_t largestFreedHere() { return largestFreedOnThisThread(); }

private:
    static std::atomic<std::size_t>& largestSeen()
    {
        static std::atomic<std::size_t> largest{0};
        return largest;
    }
    static std::size_t& largestOnThisThread()
    {
        static thread_local std::size_t largest = 0;
        return largest;
    }
    static std::size_t& largestFreedOnThisThread()
    {
        static thread_local std::size_t largest = 0;
        return largest;
    }
    static HeldBytes& held()
    {
        static HeldBytes bytes;
        return bytes;
    }

    static void noteAllocation(const volatile void*, std::size_t size)
    {
        raiseTo(largestSeen(), size);
        largestOnThisThread() = std::max(largestOnThisThread(), size);
        held().add(static_cast<long long>(size));
    }

    // Called before the block is freed, while its size can still be asked.
    static void noteFree(const volatile void* block)
    {
        if (!block)
            return;
        const std::size_t size = __sanitizer_get_allocated_size(block);
        largestFreedOnThisThread() = std::max(largestFreedOnThisThread(), size);
        held().remove(static_cast<long long>(size));
    }
};

}  // namespace vxTest
