// The largest heap allocation made during a stretch of a test, seen through
// the sanitizer runtime's allocation hook: readers of outside bytes must
// refuse a size they are told before allocating for it.
#pragma once

#include <atomic>
#include <cstddef>

// Present only when the test runs under a sanitizer.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*)) __attribute__((weak));

namespace vxTest {

class AllocationWatch {
public:
    /// Forgets what was seen so far and starts watching every thread;
    /// false when nothing can watch, and largest() stays 0.
    static bool start()
    {
        static const bool watching = __sanitizer_install_malloc_and_free_hooks &&
                                     __sanitizer_install_malloc_and_free_hooks(noteAllocation, noteFree);
        seen() = 0;
        return watching;
    }

    /// The largest single allocation in bytes since start().
    static std::size_t largest() { return seen().load(); }

private:
    static std::atomic<std::size_t>& seen()
    {
        static std::atomic<std::size_t> largest{0};
        return largest;
    }

    static void noteAllocation(const volatile void*, std::size_t size)
    {
        std::size_t was = seen().load();
        while (size > was && !seen().compare_exchange_weak(was, size)) {
        }
    }

    static void noteFree(const volatile void*) {}
};

}  // namespace vxTest
