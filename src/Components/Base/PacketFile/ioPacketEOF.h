// ioPacketEOF, the built-in packet type "packetFile_EOF" that ends a file.

#pragma once

#include "Components/Base/PacketFile/ioPacketType.h"

class ioWriteContext;

/// The end packet: no object, no payload. Reading stops at it.
class ioPacketEOF : public ioPacketType {
public:
    ioPacketEOF();

    void read(ioClientReadContext& client) override;
    /// Starts the end packet; the caller ends it.
    virtual void write(ioWriteContext& context);
};
