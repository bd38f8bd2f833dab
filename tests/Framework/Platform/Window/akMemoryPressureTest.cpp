/*
 * Feeds memoryIsShort texts laid out like /proc/meminfo and checks which count as short.
 */
#include "Framework/Platform/Window/akMemoryPressure.h"

#include <gtest/gtest.h>

namespace {

TEST(MemoryPressure, OnlyLittleAvailableMemoryIsShort)
{
    // Of 32000000 kB, 3300000 available (10.3 %) is enough and 3000000 (9.4 %) is short; a missing
    // or unreadable figure counts as short.
    const struct {
        const char* meminfo;
        bool isShort;
    } cases[] = {
        {"MemTotal:       32000000 kB\nMemFree:         2000000 kB\nMemAvailable:   22000000 kB\n", false},
        {"MemTotal:       32000000 kB\nMemAvailable:    3300000 kB\n", false},
        {"MemTotal:       32000000 kB\nMemAvailable:    3000000 kB\n", true},
        {"MemTotal:       32000000 kB\nMemFree:        22000000 kB\n", true},  // no available figure
        {"MemTotal:       garbage\nMemAvailable:   22000000 kB\n", true},
        {"", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(akMemoryPressure::memoryIsShort(c.meminfo), c.isShort) << c.meminfo;
}

}  // namespace
