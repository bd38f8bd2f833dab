// vxOS::swap, byte-order reversal of a 32-bit word.

#pragma once

#include <cstdint>

namespace vxOS {

/// The word with its four bytes in reverse order.
inline int swap(int value)
{
    return static_cast<int>(__builtin_bswap32(static_cast<uint32_t>(value)));
}

}  // namespace vxOS
