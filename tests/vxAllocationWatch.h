// The largest heap allocation, and the most heap held at once, during a
// stretch of a test, seen through the sanitizer runtime's allocation hooks:
// readers of outside bytes must refuse a size they are told before
// allocating for it, and decoders must not hold more than they say.
#pragma once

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
        held() = 0;
        peakHeld() = 0;
        return watching;
    }

    /// The largest single allocation in bytes since start().
    static std::size_t largest() { return largestSeen().load(); }

    /// The most bytes held at once since start(), beyond what was held then.
    static long long peak() { return peakHeld().load(); }

private:
    static std::atomic<std::size_t>& largestSeen()
    {
        static std::atomic<std::size_t> largest{0};
        return largest;
    }
    // Signed: blocks made before start() may be freed after it.
    static std::atomic<long long>& held()
    {
        static std::atomic<long long> bytes{0};
        return bytes;
    }
    static std::atomic<long long>& peakHeld()
    {
        static std::atomic<long long> bytes{0};
        return bytes;
    }

    static void raise(std::atomic<long long>& to, long long value)
    {
        long long was = to.load();
        while (value > was && !to.compare_exchange_weak(was, value)) {
        }
    }

    static void noteAllocation(const volatile void*, std::size_t size)
    {
        std::size_t was = largestSeen().load();
        while (size > was && !largestSeen().compare_exchange_weak(was, size)) {
        }
        raise(peakHeld(), held() += static_cast<long long>(size));
    }

    // Called before the block is freed, while its size can still be asked.
    static void noteFree(const volatile void* block)
    {
        if (block)
            held() -= static_cast<long long>(__sanitizer_get_allocated_size(block));
    }
};

}  // namespace vxTest
