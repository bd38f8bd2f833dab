// vxOS::IOStream, the byte-stream interface that files and memory streams
// implement.

#pragma once

#include "Components/Base/Utility/vxUtilError.h"

namespace vxOS {

// A sink and source of raw bytes. Both operations answer with an error whose
// code 0 means success. A reader may be handed bytes together with an
// end-of-data error; an error with nothing delivered marks the end of input.
class IOStream {
public:
    virtual ~IOStream() = default;

    // Copies up to `count` bytes into `buffer`; the number copied goes to
    // `got` when it is not null.
    virtual vxUtil::Error read(void* buffer, unsigned long count, unsigned long* got) = 0;

    // Stores up to `count` bytes; the number taken goes to `put` when it is
    // not null.
    virtual vxUtil::Error write(const void* data, unsigned long count, unsigned long* put) = 0;
    // At most how many bytes reading may still deliver, or -1 when the
    // stream cannot tell.
    virtual long long bytesLeft() const { return -1; }
};

}  // namespace vxOS
