// The sculpt module's packet types and its read and write interfaces, which
// connect a project file to the sculpt mesh's own packets.
#pragma once

#include "Framework/PacketFile/akPFBaseReadInterface.h"
#include "Framework/PacketFile/akPFBaseWriteInterface.h"
#include "Modules/Sculpt/geom/packetFile/akSCPPacketFile.h"

namespace akPF {
class RegisterPacketsMsg;
}

namespace akDMD {

extern const char* const PF_SCULPT_MESH;
extern const char* const PF_SCULPT_MESH_BBOX;

class SculptWriteInterface : public akPF::BaseWriteInterface {
public:
    explicit SculptWriteInterface(akPF::WriteInterface& wi);

    akSCP::WriteInterface& writer() { return mWriter; }

private:
    akSCP::WriteInterface mWriter;
};

/// Holds the reader of the file's sculpt meshes, which keeps them until the
/// read ends; the attributes take theirs from it.
class SculptReadInterface : public akPF::BaseReadInterface {
public:
    SculptReadInterface(akPF::ReadInterface& ri, akTXN::Manager& manager, vxImage::packetFile::ReadInterface& images);

    akSCP::ReadInterface& reader() { return mReader; }
    const akSCP::ReadInterface& reader() const { return mReader; }

private:
    akSCP::ReadInterface mReader;
};

/// The sculpt writer of a file being written, or null when the sculpt
/// packets were not registered with it.
akSCP::WriteInterface* sculptInterface(akPF::WriteInterface& wi);

/// Adds the two attribute types, the module's interface and the sculpt
/// mesh's packet types to a file. Reading, it needs the document model's
/// interface registered before.
void registerSculptPackets(akPF::RegisterPacketsMsg& msg);

}  // namespace akDMD
