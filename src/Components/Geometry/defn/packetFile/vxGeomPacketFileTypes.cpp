#include "Components/Base/PacketFile/ioPacketRegistry.h"
#include "Components/Base/PacketFile/ioPacketType.h"
#include "Components/Geometry/defn/mesh/topoMeshImpl/vxGeomTopoMesh.h"
#include "Components/Geometry/defn/packetFile/vxGeomPacketFile.h"

namespace vxGeom::packetFile {

namespace {

/// A mesh packet type bound to one reader function; without a reader its
/// packets are skipped.
class GeomPacket : public ioPacketType {
public:
    GeomPacket(const char* name, ReadInterface* reader, void (ReadInterface::*function)())
        : ioPacketType(name), mReader(reader), mFunction(function)
    {
    }

    void read(ioClientReadContext& client) override
    {
        if (mReader)
            (mReader->*mFunction)();
        else
            ioPacketType::read(client);
    }

private:
    ReadInterface* mReader;
    void (ReadInterface::*mFunction)();
};

}  // namespace

void registerTypes(ioPacketRegistry* registry, ReadInterface* reader)
{
    struct Binding {
        const char* name;
        void (ReadInterface::*function)();
    };
    static const Binding kBindings[] = {
        {"vx.st.mesh", &ReadInterface::readMesh},
        {"vx.st.mesh.vertices", &ReadInterface::readMeshVertices},
        {"vx.st.mesh.normals", &ReadInterface::readMeshNormals},
        {"vx.st.mesh.uvs", &ReadInterface::readMeshUVs},
        {"vx.st.mesh.sts", &ReadInterface::readMeshSTs},
        {"vx.st.mesh.colours", &ReadInterface::readMeshColours},
        {"vx.st.mesh.triangles", &ReadInterface::readMeshTriangles},
        {"vx.st.mesh.trinormals", &ReadInterface::readMeshTriNormals},
        {"vx.st.mesh.seqarray", &ReadInterface::readMeshSeqArray},
    };
    for (const Binding& binding : kBindings) {
        GeomPacket* type = new GeomPacket(binding.name, reader, binding.function);
        if (!registry->supportedType(type))
            delete type;
    }
    TopoMesh::registerTypes(*registry);
}

}  // namespace vxGeom::packetFile
