// The undo size of a compact mesh, declared with the transaction engine's
// other value sizes.
#include "Framework/Transaction/IO/akTXNGetSize.h"

#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"

namespace akTXN {

unsigned getSize(const vxGeom::CompactMesh& mesh)
{
    return static_cast<unsigned>(mesh.getSizeInBytes());
}

}  // namespace akTXN
