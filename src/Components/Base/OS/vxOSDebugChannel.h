// vxOS::DebugChannel, a switch for a family of diagnostic lines.

#pragma once

#include <atomic>

namespace vxOS {

/// Prints through stream 0 of the application output while enabled; made
/// disabled. Any thread may print and switch it.
class DebugChannel {
public:
    DebugChannel() = default;
    DebugChannel(const DebugChannel& other) : isEnabled(other.enabled()) {}
    DebugChannel& operator=(const DebugChannel& other)
    {
        enable(other.enabled());
        return *this;
    }

    void enable(bool on) { isEnabled.store(on, std::memory_order_relaxed); }
    bool enabled() const { return isEnabled.load(std::memory_order_relaxed); }

    void print(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    std::atomic<bool> isEnabled{false};
};

}  // namespace vxOS
