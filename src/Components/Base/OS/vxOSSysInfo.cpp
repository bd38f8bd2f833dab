#include "Components/Base/OS/vxOSSysInfo.h"

#include <sched.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace vxOS {

namespace {

class LinuxSource : public SysInfo::Source {
public:
    int processorCount() const override
    {
        // The affinity mask, not the processors present: a process confined to
        // a few processors (a container, taskset) should start only that many
        // workers.
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(0, sizeof(set), &set) == 0)
            return CPU_COUNT(&set);
        return static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
    }

    uint64_t physicalMemoryBytes() const override
    {
        long pages = sysconf(_SC_PHYS_PAGES);
        long pageSize = sysconf(_SC_PAGESIZE);
        if (pages <= 0 || pageSize <= 0)
            return 0;
        // In 64 bits: a 32-bit byte count wraps on machines of 4 GB and more.
        return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
    }
};

}  // namespace

const SysInfo::Source& SysInfo::systemSource()
{
    static const LinuxSource source;
    return source;
}

SysInfo::SysInfo(const Source& source) : source(&source) {}

int SysInfo::numCPUs() const
{
    if (cpus > 0)
        return cpus;
    int detected = source->processorCount();
    if (detected < 1)
        detected = 1;
    if (const char* limit = std::getenv("VX_NUM_CPUS")) {
        // Read as atoi would, but without its undefined overflow.
        long wanted = std::strtol(limit, nullptr, 10);
        if (wanted > 0 && wanted < detected)
            detected = static_cast<int>(wanted);
    }
    cpus = detected;
    return cpus;
}

unsigned SysInfo::totalPhysicalMemory() const
{
    if (memoryKB == 0) {
        uint64_t kilobytes = source->physicalMemoryBytes() / 1024;
        memoryKB = kilobytes > UINT_MAX ? UINT_MAX : static_cast<unsigned>(kilobytes);
    }
    return memoryKB;
}

SysInfo& sysInfo()
{
    static SysInfo instance;
    return instance;
}

}  // namespace vxOS
