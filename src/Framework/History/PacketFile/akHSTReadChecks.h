// Checked reads of the history's counts and key ids: a bad value marks the
// file as bad input, so that no loop or allocation is sized by it.
#pragma once

#include "Components/Base/PacketFile/ioReadContext.h"

namespace akHST {

inline bool readOK(const ioReadContext& context)
{
    return context.getStatus() == ioContextOk;
}

/// A count; a negative one is bad input and reads as 0. Loops over a count
/// also stop at the first failed read, so a count larger than what the
/// packet holds ends at the packet's end.
inline int readCount(ioReadContext& context)
{
    const int count = context.readInt();
    if (count >= 0)
        return count;
    context.setError(ioContextBadInput);
    return 0;
}

/// A key id; a negative one is bad input.
inline bool readKey(ioReadContext& context, int& key)
{
    key = context.readInt();
    if (key >= 0)
        return readOK(context);
    context.setError(ioContextBadInput);
    return false;
}

}  // namespace akHST
