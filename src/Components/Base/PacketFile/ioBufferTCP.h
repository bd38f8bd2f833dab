// ioBufferTCP, the chain end over a connected socket.

#pragma once

#include "Components/Base/PacketFile/ioBuffer.h"
#include "Components/Base/Utility/vxUtilError.h"

namespace vxTCP {
class Socket;
}

/// Reads or writes a socket, 4 KiB at a time. The socket is not owned.
class ioBufferTCP : public ioBuffer {
public:
    static constexpr int kCapacity = 4096;

    explicit ioBufferTCP(bool input);

    /// A null socket sets status 6.
    void open(vxTCP::Socket* socket);
    int getType() override { return 3; }
    /// Forgets the socket.
    void close() override;
    /// A missing socket, or an error with nothing read, sets status 6.
    int read(char* destination, int count) override;
    void write(const char* source, int count) override;

    /// The outcome of the socket's last read or write.
    const vxUtil::Error& getError() const { return lastError; }

private:
    vxTCP::Socket* socket = nullptr;
    vxUtil::Error lastError;
};
