// vxOS::SysInfo, the processor count and physical memory of the machine.

#pragma once

#include <cstdint>

namespace vxOS {

/// Answers the processor count and the physical memory, each asked of the
/// system on first use and then kept for the life of the object.
class SysInfo {
public:
    /// Where the raw figures come from: the running system, or a stand-in.
    class Source {
    public:
        virtual ~Source() = default;
        /// The processors this process may run on; 0 or less when unknown.
        virtual int processorCount() const = 0;
        /// The physical memory in bytes; 0 when unknown.
        virtual uint64_t physicalMemoryBytes() const = 0;
    };

    /// The figures of the running system.
    static const Source& systemSource();

    /// The source must outlive the object.
    explicit SysInfo(const Source& source = systemSource());

    /// The processor count, 1 when the system cannot tell, lowered by the
    /// environment variable "VX_NUM_CPUS" when that holds a count above 0 and
    /// below the detected one. Fixed after the first call.
    int numCPUs() const;

    /// The physical memory in kilobytes, rounded down; at most the largest
    /// unsigned value. 0 when the system cannot tell, and then asked again on
    /// the next call.
    unsigned totalPhysicalMemory() const;

private:
    const Source* source;
    mutable int cpus = 0;
    mutable unsigned memoryKB = 0;
};

/// The process-wide instance over the running system, made on first use.
/// Its first calls are meant for the main thread at start-up.
SysInfo& sysInfo();

}  // namespace vxOS
