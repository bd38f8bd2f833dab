// vxTCP::Socket, a connected stream socket with the byte-stream calls of
// vxOS::IOStream.

#pragma once

#include "Components/Base/Utility/vxUtilError.h"

namespace vxTCP {

/// Owns a connected socket descriptor and closes it when destroyed. Errors
/// use the codes of vxOS::File::ErrMsgs: 3 when the peer has closed the
/// connection, 4 for a failed transfer, 8 when no descriptor is held.
class Socket {
public:
    explicit Socket(int descriptor);
    ~Socket();

    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    /// Receives up to `count` bytes, at least one unless an error comes back.
    vxUtil::Error read(void* buffer, unsigned long count, unsigned long* got);
    /// Sends all `count` bytes unless an error comes back.
    vxUtil::Error write(const void* data, unsigned long count, unsigned long* put);

    int getDescriptor() const { return descriptor; }

private:
    int descriptor;
};

}  // namespace vxTCP
