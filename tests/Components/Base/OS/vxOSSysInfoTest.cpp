/*
 * Checks how the processor count and the memory size are worked out from a source of raw figures
 * and the VX_NUM_CPUS variable. A fake source supplies the figures, and a guard object sets the
 * variable and restores it. A SysInfo keeps its first processor count and its first nonzero memory
 * size, so each table case builds a new one. The last test asks the running system.
 */
#include "Components/Base/OS/vxOSSysInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using vxOS::SysInfo;

class FakeSource : public SysInfo::Source {
public:
    int cpus = 2;
    uint64_t bytes = 512ull << 20;
    // Mutable because the query is const; it shows how often SysInfo really asks.
    mutable int memoryAsked = 0;

    int processorCount() const override { return cpus; }
    uint64_t physicalMemoryBytes() const override
    {
        ++memoryAsked;
        return bytes;
    }
};

// Sets VX_NUM_CPUS for one test and puts back what was there.
class NumCPUsVariable {
public:
    // A null value removes the variable for the test.
    explicit NumCPUsVariable(const char* value)
    {
        if (const char* old = std::getenv("VX_NUM_CPUS")) {
            // The flag tells a variable that was set but empty from one that was not set. The text
            // is copied because setenv may invalidate the pointer from getenv.
            hadOld = true;
            oldValue = old;
        }
        if (value)
            setenv("VX_NUM_CPUS", value, 1);
        else
            unsetenv("VX_NUM_CPUS");
    }
    ~NumCPUsVariable()
    {
        if (hadOld)
            setenv("VX_NUM_CPUS", oldValue.c_str(), 1);
        else
            unsetenv("VX_NUM_CPUS");
    }

private:
    bool hadOld = false;
    std::string oldValue;
};

TEST(SysInfo, VariableLowersButNeverRaisesTheProcessorCount)
{
    struct Case {
        const char* variable;
        int expected;
    };
    // The fake source reports 2. Only "1" is a valid lower count; larger, zero, negative,
    // non-numeric, empty and overflowing values all leave 2.
    const Case cases[] = {
        {nullptr, 2}, {"1", 1}, {"4", 2},
        {"2", 2},     {"0", 2}, {"-3", 2},
        {"many", 2},  {"", 2},  {"99999999999999999999", 2},
    };
    for (const Case& c : cases) {
        NumCPUsVariable variable(c.variable);
        FakeSource source;
        SysInfo info(source);
        EXPECT_EQ(info.numCPUs(), c.expected) << (c.variable ? c.variable : "(unset)");
    }
}

TEST(SysInfo, ProcessorCountIsOneWhenUnknownAndFixedAfterFirstCall)
{
    NumCPUsVariable variable(nullptr);
    FakeSource source;
    // A negative count stands for unknown and gives 1. That answer is kept, so the later 8 goes
    // unnoticed.
    source.cpus = -1;
    SysInfo info(source);
    EXPECT_EQ(info.numCPUs(), 1);
    source.cpus = 8;
    EXPECT_EQ(info.numCPUs(), 1);
}

TEST(SysInfo, MemoryIsInKilobytesWithoutWrapping)
{
    struct Case {
        uint64_t bytes;
        unsigned expected;
    };
    // 512 << 20 bytes divided by 1024 are 524288 KB, and 1023 more bytes are rounded away. 2^60
    // bytes would be 2^50 KB, so the result is held at the 32-bit maximum.
    const Case cases[] = {
        {512ull << 20, 524288u},   {(512ull << 20) + 1023, 524288u},
        {24ull << 30, 25165824u},   // a 32-bit byte count would wrap
        {4ull << 30, 4194304u},     // exactly 2^32 bytes: would read 0
        {1ull << 60, 0xFFFFFFFFu},  // beyond 32 bits of kilobytes
    };
    for (const Case& c : cases) {
        FakeSource source;
        source.bytes = c.bytes;
        EXPECT_EQ(SysInfo(source).totalPhysicalMemory(), c.expected) << c.bytes;
    }
}

TEST(SysInfo, UnknownMemoryIsAskedAgainAndAKnownOneKept)
{
    FakeSource source;
    source.bytes = 0;
    SysInfo info(source);
    EXPECT_EQ(info.totalPhysicalMemory(), 0u);
    source.bytes = 1ull << 30;
    EXPECT_EQ(info.totalPhysicalMemory(), 1048576u);
    source.bytes = 2ull << 30;
    EXPECT_EQ(info.totalPhysicalMemory(), 1048576u);
    // The source was asked for the unknown 0 and again for the 1 GB value; the third call used the
    // kept result.
    EXPECT_EQ(source.memoryAsked, 2);
}

TEST(SysInfo, TheRunningSystemHasProcessorsAndMemory)
{
    EXPECT_GE(SysInfo::systemSource().processorCount(), 1);
    EXPECT_GT(SysInfo::systemSource().physicalMemoryBytes(), 0u);
    EXPECT_GE(vxOS::sysInfo().numCPUs(), 1);
    EXPECT_EQ(&vxOS::sysInfo(), &vxOS::sysInfo());
}

}  // namespace
