// ioPacketString, the built-in packet type "packetFile_string".

#pragma once

#include "Components/Base/PacketFile/ioPacketType.h"
#include "Components/Base/Root/vxSTL/vxVector.h"

/// A packet holding one text that other packets refer to. Reading copies the
/// text and defines the packet's reference to the copy. The type keeps its
/// copies, so they live as long as the registry that owns it.
class ioPacketString : public ioPacketType {
public:
    ioPacketString();
    ~ioPacketString() override;

    void read(ioClientReadContext& client) override;

private:
    vx::vector<char*> mCopies;
};
