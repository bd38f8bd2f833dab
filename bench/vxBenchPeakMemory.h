// The most memory a stretch of a benchmark holds beyond what the program held
// when it began: the kernel's high-water mark of the resident set, reset at
// the start (Linux's clear_refs), less the resident set then. Memory the
// allocator kept from earlier work is handed back first, so that reusing it
// is not missed.
#pragma once

#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace vxBench {

class PeakMemory {
public:
    /// Where the kernel cannot reset the mark, peak() says 0.
    void start()
    {
        malloc_trim(0);
        std::ofstream reset("/proc/self/clear_refs");
        reset << "5";
        reset.close();
        mWorks = bool(reset);
        mStart = field("VmRSS:");
    }
    /// In MiB, since start().
    double peak() const { return mWorks ? (field("VmHWM:") - mStart) / 1024.0 : 0; }

private:
    // A line of /proc/self/status, in kB.
    static long long field(const char* name)
    {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
            if (line.compare(0, std::strlen(name), name) == 0)
                return std::stoll(line.substr(std::strlen(name)));
        return 0;
    }
    bool mWorks = false;
    long long mStart = 0;
};

}  // namespace vxBench
