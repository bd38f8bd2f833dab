/*
 * Ties each mesh packet name to the ReadInterface method that handles it, then lets TopoMesh add
 * its own types to the same registry.
 */
#include "Components/Base/PacketFile/ioReaderPacketType.h"
#include "Components/Geometry/defn/mesh/topoMeshImpl/vxGeomTopoMesh.h"
#include "Components/Geometry/defn/packetFile/vxGeomPacketFile.h"

namespace vxGeom::packetFile {

void registerTypes(ioPacketRegistry* registry, ReadInterface* reader)
{
    // The names must match, character for character, those that writeMesh and its helpers pass to
    // startPacket. A new array packet there needs an entry here. One handler serves strips, fans,
    // line strips and polygons, because each seqarray packet states its kind and part.
    ioAddReaderPacketTypes<ReadInterface>(*registry, reader,
                                          {
                                              {"vx.st.mesh", &ReadInterface::readMesh},
                                              {"vx.st.mesh.vertices", &ReadInterface::readMeshVertices},
                                              {"vx.st.mesh.normals", &ReadInterface::readMeshNormals},
                                              {"vx.st.mesh.uvs", &ReadInterface::readMeshUVs},
                                              {"vx.st.mesh.sts", &ReadInterface::readMeshSTs},
                                              {"vx.st.mesh.colours", &ReadInterface::readMeshColours},
                                              {"vx.st.mesh.triangles", &ReadInterface::readMeshTriangles},
                                              {"vx.st.mesh.trinormals", &ReadInterface::readMeshTriNormals},
                                              {"vx.st.mesh.seqarray", &ReadInterface::readMeshSeqArray},
                                          });
    TopoMesh::registerTypes(*registry);
}

}  // namespace vxGeom::packetFile
