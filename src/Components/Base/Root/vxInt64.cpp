#include "Components/Base/Root/vxInt64.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kBufferCount = 3;
constexpr int kBufferSize = 28;

char signedBuffers[kBufferCount][kBufferSize];
char unsignedBuffers[kBufferCount][kBufferSize];

bool isBufferNumber(int n)
{
    return n >= 0 && n < kBufferCount;
}

}  // namespace

extern "C" {

const char* int64ToAscii(int64_t value, int n)
{
    if (!isBufferNumber(n))
        return nullptr;
    char* buffer = signedBuffers[n];
    buffer[kBufferSize - 1] = 0;
    std::snprintf(buffer, kBufferSize, "%lld", static_cast<long long>(value));
    return buffer;
}

const char* uint64ToAscii(uint64_t value, int n)
{
    if (!isBufferNumber(n))
        return nullptr;
    char* buffer = unsignedBuffers[n];
    buffer[kBufferSize - 1] = 0;
    std::snprintf(buffer, kBufferSize, "%llu", static_cast<unsigned long long>(value));
    return buffer;
}

// strtoll and strtoull are what the C library's scanner reads "%lld" and
// "%llu" with; called directly, an out-of-range value is defined behaviour.
int64_t asciiToInt64(const char* text)
{
    return text ? std::strtoll(text, nullptr, 10) : 0;
}

uint64_t asciiToUInt64(const char* text)
{
    return text ? std::strtoull(text, nullptr, 10) : 0;
}

}  // extern "C"
