// vxOS::DebugChannel, a switch for a family of diagnostic lines.

#pragma once

namespace vxOS {

/// Prints through stream 0 of the application output while enabled; made
/// disabled.
class DebugChannel {
public:
    DebugChannel() = default;

    void enable(bool on) { isEnabled = on; }
    bool enabled() const { return isEnabled; }

    void print(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    bool isEnabled = false;
};

}  // namespace vxOS
