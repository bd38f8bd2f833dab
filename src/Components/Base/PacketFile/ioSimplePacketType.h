// ioSimplePacketType, a packet type whose packets a callback reads.

#pragma once

#include "Components/Base/PacketFile/ioPacketType.h"
#include "Components/Base/PacketFile/ioReadCallback.h"

#include <memory>

/// A type made without a callback serves writing only; reading one of its
/// packets skips it, as for a type that no client registered.
class ioSimplePacketType : public ioPacketType {
public:
    /// Takes ownership of the callback (made with new), which may be null.
    ioSimplePacketType(const char* name, ioReadCallback* callback);

    void read(ioClientReadContext& client) override;

private:
    std::unique_ptr<ioReadCallback> mCallback;
};
